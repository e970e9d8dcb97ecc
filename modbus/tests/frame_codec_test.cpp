/*
 * Checks the frame codec in RTU and ASCII modes against fixed frames. Queries are built with
 * EmitHeader, byte puts and EmitErrorCheck, turned into wire bytes with EncodeFrame and read back
 * with DecodeFrame. Each TFrameCodec takes a transmission mode and, where it matters, a connection
 * mode, which sets the smallest frame it will decode. Buffers are filled and read through the
 * shared Fill and Stored helpers, so expectations compare the bytes from 0 to Size. The later
 * tests inspect replies in place and check where each inspection leaves the buffer cursor.
 */
#include "frame_bytes.h"
#include "quelnet/frame_codec.h"
#include "quelnet/quelnet_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quelnet {
namespace {

using test::Bytes;
using test::Fill;
using test::Stored;
using test::Text;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The wire vector starts at MaxRawFrameSize, the largest encoding in either mode, and is then cut
// down to the count EncodeFrame reports. A caller therefore never has to know the encoded length
// in advance.
Bytes Encode(const TFrameCodec& codec, const TModbusBuffer& buffer) {
    Bytes wire(codec.MaxRawFrameSize());
    wire.resize(codec.EncodeFrame(buffer, wire.data(), static_cast<int>(wire.size())));
    return wire;
}

const char* Name(TTransmissionMode mode) {
    return mode == tmRTU ? "RTU" : "ASCII";
}

// The ASCII raw size of 513 is one colon, two hex characters for each of the 255 binary bytes, and
// CR LF: 1 + 510 + 2. The error check is the two-byte CRC in RTU and the one-byte LRC in ASCII.
// That one-byte difference carries into every other size in the table.
TEST(FrameCodecTest, SizeConstants) {
    const struct {
        TTransmissionMode mode;
        int errorCheck, maxFrame, maxRawFrame, minQuery, minReply;
    } cases[] = {{tmRTU, 2, 256, 256, 4, 5}, {tmASCII, 1, 255, 513, 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.mode));
        const TFrameCodec codec(c.mode);
        EXPECT_EQ(codec.HeaderSize(), 1);
        EXPECT_EQ(codec.ErrorCheckSize(), c.errorCheck);
        EXPECT_EQ(codec.MaxFrameSize(), c.maxFrame);
        EXPECT_EQ(codec.MaxRawFrameSize(), c.maxRawFrame);
        EXPECT_EQ(codec.MinQueryFrameSize(), c.minQuery);
        EXPECT_EQ(codec.MinReplyFrameSize(), c.minReply);
    }
}

// A client receives replies, so its minimum is the reply minimum, one byte more than the query
// minimum used by server and monitor. The ASCII figures count characters on the line, not binary
// bytes.
TEST(FrameCodecTest, MinFrameSizeDependsOnWhatTheConnectionReceives) {
    const struct {
        TConnectionMode mode;
        int rtuBytes, asciiCharacters;
    } cases[] = {{cmClient, 5, 7}, {cmServer, 4, 6}, {cmMonitor, 4, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(TFrameCodec(tmRTU, c.mode).MinFrameSize(), c.rtuBytes) << int(c.mode);
        EXPECT_EQ(TFrameCodec(tmASCII, c.mode).MinFrameSize(), c.asciiCharacters) << int(c.mode);
    }
}

// The gauge poll: server 1, function 3, 18 registers from address 0.
const struct {
    TTransmissionMode mode;
    Bytes binary;
    Bytes wire;
} PollCases[] = {
    {tmRTU,
     {0x01, 0x03, 0x00, 0x00, 0x00, 0x12, 0xC5, 0xC7},
     {0x01, 0x03, 0x00, 0x00, 0x00, 0x12, 0xC5, 0xC7}},
    {tmASCII, {0x01, 0x03, 0x00, 0x00, 0x00, 0x12, 0xEA}, Text(":010300000012EA\r\n")},
};

// EmitErrorCheck appends the check computed over the bytes in front of the cursor, so it must come
// after the body puts. EncodeFrame then takes the whole frame up to Size, which is why rewinding
// the cursor first changes nothing. The 0xEE filler shows that an output one byte too small raises
// before any byte is written.
TEST(FrameCodecTest, BuildsAndEncodesThePoll) {
    for (const auto& c : PollCases) {
        SCOPED_TRACE(Name(c.mode));
        const TFrameCodec codec(c.mode);
        TModbusBuffer buffer(codec.MaxFrameSize());
        codec.EmitHeader(1, buffer);
        buffer.PutByte(3);
        buffer.PutWordHiLo(0);
        buffer.PutWordHiLo(18);
        codec.EmitErrorCheck(buffer);
        EXPECT_EQ(Stored(buffer), c.binary);

        buffer.Seek(smBufStart);
        Bytes wire(c.wire.size(), 0xEE);
        EXPECT_EQ(codec.EncodeFrame(buffer, wire.data(), static_cast<int>(wire.size())),
                  static_cast<int>(c.wire.size()))
            << "the whole frame, wherever the cursor stands";
        EXPECT_EQ(wire, c.wire);

        const Bytes untouched(wire.size(), 0xEE);
        wire = untouched;
        EXPECT_THAT([&] { codec.EncodeFrame(buffer, wire.data(), int(wire.size()) - 1); },
                    ThrowsMessage<EQuelnetError>(StrEq("Failed to encode frame")));
        EXPECT_EQ(wire, untouched);
    }
}

// With Size 0 the encoder returns 0 and leaves the output alone, even when no output space is
// offered.
TEST(FrameCodecTest, EncodingAnEmptyFrameWritesNothing) {
    for (const auto mode : {tmRTU, tmASCII}) {
        const TFrameCodec codec(mode);
        TModbusBuffer buffer(codec.MaxFrameSize());
        std::uint8_t output = 0xEE;
        EXPECT_EQ(codec.EncodeFrame(buffer, &output, 0), 0) << Name(mode);
        EXPECT_EQ(output, 0xEE);
    }
}

// A server decoder is used so that the 8-byte RTU poll passes the query minimum. Position 6 sits
// after address, function and four data bytes, just in front of the CRC or LRC.
TEST(FrameCodecTest, DecodesThePollAndLeavesTheCursorInFrontOfTheCheck) {
    for (const auto& c : PollCases) {
        SCOPED_TRACE(Name(c.mode));
        const TFrameCodec codec(c.mode, cmServer);
        TModbusBuffer buffer(codec.MaxFrameSize());
        EXPECT_TRUE(codec.DecodeFrame(c.wire.data(), buffer, static_cast<int>(c.wire.size())));
        EXPECT_EQ(Stored(buffer), c.binary);
        EXPECT_EQ(buffer.Position(), 6);
    }
}

// Frames rejected before they are copied leave the buffer empty; one rejected by its check keeps
// its bytes and size.
TEST(FrameCodecTest, DecodeValidity) {
    // The same 4-byte frame is below the client minimum of 5, so it is refused before it is copied
    // and the buffer ends empty. It passes for server and monitor. A bad check, by contrast, is
    // found only after copying, so Size stays 4, or 7 for the ASCII frame with the wrong LRC. For
    // a client, ":01FF\r\n" is exactly 7 characters and decodes to 2 bytes. Odd digit counts, a
    // wrong line ending and a missing or misplaced colon all leave the buffer empty.
    const Bytes rtuShort = {0x01, 0x07, 0x41, 0xE2}; // function 7 with its CRC
    const Bytes rtuShortBadCrc = {0x01, 0x07, 0x41, 0xE3};
    const struct {
        TTransmissionMode mode;
        TConnectionMode connection;
        Bytes wire;
        bool valid;
        int size;
    } cases[] = {
        {tmRTU, cmClient, rtuShort, false, 0},
        {tmRTU, cmServer, rtuShort, true, 4},
        {tmRTU, cmMonitor, rtuShort, true, 4},
        {tmRTU, cmServer, rtuShortBadCrc, false, 4},
        {tmRTU, cmServer, {0x01, 0x07, 0x41}, false, 0},
        {tmRTU, cmServer, {}, false, 0},
        {tmASCII, cmClient, Text(":01FF\r\n"), true, 2},
        {tmASCII, cmClient, Text(":01\r\n"), false, 0},
        {tmASCII, cmServer, Text(":010300000012EB\r\n"), false, 7},
        {tmASCII, cmServer, Text(":010300000012E\r\n"), false, 0},
        {tmASCII, cmServer, Text(":010300000012EA\r\r"), false, 0},
        {tmASCII, cmServer, Text(":010300000012EA\n\n"), false, 0},
        {tmASCII, cmServer, Text(" 010300000012EA\r\n"), false, 0},
        {tmASCII, cmServer, Text(" :010300000012EA\r\n"), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << Name(c.mode) << " mode " << int(c.connection) << " "
                                          << ::testing::PrintToString(c.wire));
        const TFrameCodec codec(c.mode, c.connection);
        TModbusBuffer buffer(codec.MaxFrameSize());
        // The prefill of nine bytes shows that every decode replaces the buffer's earlier content
        // instead of appending to it.
        Fill(buffer, {9, 9, 9, 9, 9, 9, 9, 9, 9});
        EXPECT_EQ(codec.DecodeFrame(c.wire.data(), buffer, static_cast<int>(c.wire.size())),
                  c.valid);
        EXPECT_EQ(buffer.Size(), c.size);
    }
}

// Characters outside 0-9 and A-F are not refused: "1a" still yields a byte, 0x3A rather than 0x1A.
// The return value is ignored because only the copied bytes are checked, and they are stored
// whether or not the LRC matches.
TEST(FrameCodecTest, AsciiCharactersAreNotValidated) {
    const struct {
        const char* pair;
        std::uint8_t byte;
    } cases[] = {{"1A", 0x1A}, {"1a", 0x3A}, {"a1", 0xA1}, {"FF", 0xFF}, {"09", 0x09}};
    const TFrameCodec codec(tmASCII, cmMonitor);
    for (const auto& c : cases) {
        const Bytes wire = Text(std::string(":") + c.pair + "0000\r\n");
        TModbusBuffer buffer(codec.MaxFrameSize());
        codec.DecodeFrame(wire.data(), buffer, static_cast<int>(wire.size()));
        ASSERT_EQ(buffer.Size(), 3);
        EXPECT_EQ(buffer.StartPtr()[0], c.byte) << c.pair;
    }
}

// Both inputs exceed the largest frame. 300 RTU bytes are more than 256, and 512 hex digits decode
// to 256 bytes, more than the ASCII maximum of 255. Decoding raises and also empties the buffer
// that held three bytes.
TEST(FrameCodecTest, OversizedInputRaisesAndLeavesTheBufferEmpty) {
    const struct {
        TTransmissionMode mode;
        Bytes wire;
    } cases[] = {
        {tmRTU, Bytes(300, 0x01)},
        {tmASCII, Text(":" + std::string(2 * 256, '0') + "\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.mode));
        const TFrameCodec codec(c.mode, cmMonitor);
        TModbusBuffer buffer(codec.MaxFrameSize());
        Fill(buffer, {1, 3, 0});
        EXPECT_THAT(
            [&] { codec.DecodeFrame(c.wire.data(), buffer, static_cast<int>(c.wire.size())); },
            ThrowsMessage<EQuelnetError>(StrEq("Failed to decode frame")));
        EXPECT_EQ(buffer.Size(), 0);
    }
}

// Any frame up to the largest survives the line unchanged, and a corrupted one is refused.
TEST(FrameCodecTest, RoundTripOfRandomFrames) {
    std::mt19937 random(11);
    for (const auto mode : {tmRTU, tmASCII}) {
        SCOPED_TRACE(Name(mode));
        const TFrameCodec codec(mode, cmMonitor);
        // Header and check are taken off the largest frame, leaving 253 body bytes in both modes:
        // 256 - 1 - 2 for RTU and 255 - 1 - 1 for ASCII. Round 0 always uses this size, so the
        // limit itself is covered.
        const int largestBody = codec.MaxFrameSize() - codec.HeaderSize() - codec.ErrorCheckSize();
        for (int round = 0; round < 300; ++round) {
            const int bodySize = round == 0 ? largestBody : 1 + int(random() % largestBody);
            TModbusBuffer sent(codec.MaxFrameSize());
            codec.EmitHeader(static_cast<std::uint8_t>(random()), sent);
            for (int i = 0; i < bodySize; ++i) {
                sent.PutByte(static_cast<std::uint8_t>(random()));
            }
            codec.EmitErrorCheck(sent);

            Bytes wire = Encode(codec, sent);
            TModbusBuffer received(codec.MaxFrameSize());
            ASSERT_TRUE(codec.DecodeFrame(wire.data(), received, int(wire.size())));
            ASSERT_EQ(Stored(received), Stored(sent));

            // One byte of the binary frame replaced: a wire byte in RTU, a hex digit in ASCII.
            const std::size_t at =
                mode == tmRTU ? random() % wire.size() : 1 + random() % (wire.size() - 3);
            if (mode == tmRTU) {
                // An XOR value from 1 to 255 always changes the byte.
                wire[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
            } else {
                const std::string_view digits = "0123456789ABCDEF";
                // Moving 1 to 15 places around the 16 digits always gives a different digit. This
                // changes exactly one binary byte, which the LRC sum must catch.
                wire[at] = digits[(digits.find(char(wire[at])) + 1 + random() % 15) % 16];
            }
            EXPECT_FALSE(codec.DecodeFrame(wire.data(), received, int(wire.size())))
                << "corrupted at " << at;
        }
    }
}

// A reply counts as an exception only when its function has the high bit set and its length is
// exactly the exception length: 5 bytes in RTU, 4 in ASCII. One byte more, or function 0x80, does
// not count. Codes with no named exception, such as 0x09, 0x0B and 0x00, map to seUnknown.
TEST(FrameCodecTest, ExceptionReplies) {
    const struct {
        TTransmissionMode mode;
        Bytes reply;
        bool isException;
        TServerException exception;
    } cases[] = {
        {tmRTU, {0x01, 0x83, 0x02, 0xC0, 0xF1}, true, seIllegalDataAddress},
        {tmRTU, {0x01, 0x83, 0x0B, 0x00, 0xF7}, true, seUnknown},
        {tmRTU, {0x01, 0x81, 0x01, 0x00, 0x00}, true, seIllegalCommand},
        {tmRTU, {0x01, 0xFF, 0x08, 0x00, 0x00}, true, seMemoryParityError},
        {tmRTU, {0x01, 0x83, 0x09, 0x00, 0x00}, true, seUnknown},
        {tmRTU, {0x01, 0x83, 0x00, 0x00, 0x00}, true, seUnknown},
        {tmRTU, {0x01, 0x80, 0x02, 0x00, 0x00}, false, seIllegalDataAddress},
        {tmRTU, {0x01, 0x03, 0x02, 0x00, 0x00}, false, seIllegalDataAddress},
        {tmRTU, {0x01, 0x83, 0x02, 0x00, 0x00, 0x00}, false, seIllegalDataAddress},
        {tmASCII, {0x01, 0x83, 0x04, 0x78}, true, seServerFailure},
        {tmASCII, {0x01, 0x83, 0x04, 0x00, 0x78}, false, seServerFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << Name(c.mode) << " " << ::testing::PrintToString(c.reply));
        const TFrameCodec codec(c.mode);
        TModbusBuffer reply(codec.MaxFrameSize());
        Fill(reply, c.reply);
        EXPECT_EQ(codec.IsExceptionReply(reply), c.isException);
        if (c.isException) {
            EXPECT_EQ(reply.Position(), 1);
        }
        TServerException exception = seAcknowledge;
        std::uint8_t code = 0xEE;
        // GetExceptionInfo runs even for replies that are not exceptions. It always reports the
        // raw third byte and leaves the cursor at 2, after that byte.
        codec.GetExceptionInfo(reply, exception, code);
        EXPECT_EQ(exception, c.exception);
        EXPECT_EQ(code, c.reply[2]);
        EXPECT_EQ(reply.Position(), 2);
    }
}

// IsSameCommand compares functions with the high bit ignored, so 3 matches its exception 0x83 but
// not 4 or 0x84. A promiscuous connection accepts a reply from any address.
TEST(FrameCodecTest, MatchingAReplyToItsQuery) {
    const struct {
        Bytes query, reply;
        bool promiscuous;
        bool sameAddress, accepted, sameCommand;
    } cases[] = {
        {{1, 3}, {1, 0x83}, false, true, true, true},
        {{1, 3}, {1, 4}, false, true, true, false},
        {{1, 3}, {1, 0x84}, false, true, true, false},
        {{1, 0x10}, {1, 0x10}, false, true, true, true},
        {{1, 3}, {2, 3}, false, false, false, true},
        {{1, 3}, {2, 3}, true, false, true, true},
        {{0, 3}, {7, 3}, true, false, true, true},
    };
    const TFrameCodec codec(tmRTU);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.query) + " " + ::testing::PrintToString(c.reply));
        TModbusBuffer query(8);
        TModbusBuffer reply(8);
        Fill(query, c.query);
        Fill(reply, c.reply);
        EXPECT_EQ(codec.IsSameCommand(query, reply), c.sameCommand);
        EXPECT_EQ(query.Position(), 1);
        EXPECT_EQ(reply.Position(), 1);
        EXPECT_EQ(TFrameCodec::IsSameAddress(query, reply), c.sameAddress);
        EXPECT_EQ(query.Position(), 0);
        EXPECT_EQ(reply.Position(), 0);

        // Both cursors are moved to the end first. IsAddressAccepted must still return them to 0,
        // which shows it reads the address byte itself.
        query.Seek(smBufEnd);
        reply.Seek(smBufEnd);
        EXPECT_EQ(TFrameCodec::IsAddressAccepted(query, reply, c.promiscuous), c.accepted);
        EXPECT_EQ(query.Position(), 0) << "the address comparison always runs";
        EXPECT_EQ(reply.Position(), 0);
    }
}

TEST(FrameCodecTest, InspectingAShortFrameRaises) {
    const TFrameCodec codec(tmRTU);
    TModbusBuffer empty(8);
    TModbusBuffer addressOnly(8);
    Fill(addressOnly, {1});
    TServerException exception = seUnknown;
    std::uint8_t code = 0;
    // Each inspection names the cursor position it needs. The command code needs position 1 and
    // the exception code needs 2, so the empty buffer and the address-only buffer both raise.
    // Reading the address needs only byte 0.
    EXPECT_THAT([&] { codec.GetCommandCode(empty); },
                ThrowsMessage<EQuelnetError>(StrEq("Buffer position is invalid (1)")));
    EXPECT_THAT([&] { codec.GetExceptionInfo(addressOnly, exception, code); },
                ThrowsMessage<EQuelnetError>(StrEq("Buffer position is invalid (2)")));
    EXPECT_EQ(TFrameCodec::GetFrameAddress(addressOnly), 1);
}

TEST(FrameCodecTest, QueryEcho) {
    const Bytes query = {1, 3, 0, 0, 0, 0x12, 0xC5, 0xC7};
    const Bytes echoAndReply = {1, 3, 0, 0, 0, 0x12, 0xC5, 0xC7, 1, 3, 2};
    const Bytes other = {1, 3, 0, 0, 0, 0x13, 0xC5, 0xC7};
    // IsQueryEcho is a prefix test: the reply must start with every byte of the query and may
    // carry more behind it, as echoAndReply does.
    const auto echo = [](const Bytes& q, const Bytes& r) {
        return TFrameCodec::IsQueryEcho(q.data(), int(q.size()), r.data(), int(r.size()));
    };
    EXPECT_TRUE(echo(query, query));
    EXPECT_TRUE(echo(query, echoAndReply));
    EXPECT_FALSE(echo(query, other));
    EXPECT_FALSE(echo(echoAndReply, query));
    EXPECT_TRUE(echo({}, query)) << "an empty query is a prefix of anything";
    // A negative query length is treated like an empty query, so the null pointer is never read.
    EXPECT_TRUE(TFrameCodec::IsQueryEcho(nullptr, -1, query.data(), 8));
    // A shorter reply is refused before any byte is read.
    EXPECT_FALSE(TFrameCodec::IsQueryEcho(query.data(), 8, nullptr, 7));
}

} // namespace
} // namespace quelnet
