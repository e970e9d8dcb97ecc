// Receiving and sending over a real pseudo-terminal: the RTU silence rule, the ASCII state
// machine, the preprocessing hook and the wait for data. The worker sits idle on its queue, so
// the test thread may drive the line itself.
#include "engine_fixture.h"

#include <thread>

namespace quelnet::test {
namespace {

// Drives a real pseudo-terminal through LineTest's OpenAndSettle, which pumps for 60 ms so that
// the worker's first purge comes before the peer writes.
class LineIo : public LineTest {
protected:
    Bytes Receive(std::uint32_t timeout = 1000) {
        std::uint8_t buffer[600];
        // Receives one frame into a 600-byte buffer and returns as many bytes as the connection
        // reports.
        const int n = connection->ReceiveFrame(buffer, static_cast<int>(sizeof buffer), timeout);
        return Bytes(buffer, buffer + n);
    }
    // The peer writes on its own thread while the test receives.
    std::jthread WriteLater(std::vector<Chunk> chunks) {
        // The chunks are moved into the thread, and the jthread joins when its handle goes out of
        // scope, so a writer never outlives its case.
        return std::jthread([this, chunks = std::move(chunks)] { peer->WriteChunks(chunks); });
    }
};

TEST_F(LineIo, RtuShortGapsMakeOneFrameAndALongGapEndsIt) {
    // A silence of about 110 ms (200 character times), so that a writer delayed by a busy
    // machine still writes its chunks well within it.
    connection->SetSilentInterval(200);
    OpenAndSettle();
    const Bytes query = Rtu(1, {0x03, 0x00, 0x00, 0x00, 0x12});
    const Bytes first(query.begin(), query.begin() + 3), rest(query.begin() + 3, query.end());
    {
        // A 4 ms gap is far below the silence, so a single Receive returns the whole query.
        auto writer = WriteLater({{first}, {rest, Millis{4}}});
        EXPECT_EQ(Receive(), query);
    }
    // A 500 ms gap is longer than the silence, so the frame ends after the first three bytes.
    auto writer = WriteLater({{first}, {rest, Millis{500}}});
    EXPECT_EQ(Receive(), first);
    EXPECT_EQ(Receive(), rest) << "the bytes after the gap belong to the next receive";
}

TEST_F(LineIo, ZeroTimeoutReadsNothingButStillRunsThePreprocessing) {
    std::vector<int> counts;
    connection->OnPreprocessIncomingFrame = [&](TModbusConnection&, std::uint8_t*, int,
                                                int& dataSize) { counts.push_back(dataSize); };
    OpenAndSettle();
    peer->Write({0x01, 0x02});
    // Pumping gives the two bytes time to arrive before the zero-timeout receive.
    Pump(Millis{30});
    EXPECT_TRUE(Receive(0).empty());
    // The hook ran exactly once, with a size of 0, even though nothing was read.
    EXPECT_EQ(counts, std::vector<int>{0});
    EXPECT_EQ(Receive(), (Bytes{0x01, 0x02})) << "the bytes are still there";
}

TEST_F(LineIo, PreprocessingMayRewriteTheReceivedFrame) {
    bool dropAll = true;
    connection->OnPreprocessIncomingFrame = [&](TModbusConnection&, std::uint8_t* buffer, int,
                                                int& dataSize) {
        if (dropAll) {
            // Setting the size to 0 drops the frame; the other branch shifts the leading 0xFF out
            // in place.
            dataSize = 0;
        } else {
            std::copy(buffer + 1, buffer + dataSize, buffer);
            --dataSize;
        }
    };
    OpenAndSettle();
    peer->Write({0xFF, 0x01, 0x02});
    EXPECT_TRUE(Receive().empty());
    dropAll = false;
    peer->Write({0xFF, 0x01, 0x02});
    EXPECT_EQ(Receive(), (Bytes{0x01, 0x02}));
}

TEST_F(LineIo, WaitForDataSurvivesATimeout) {
    OpenAndSettle();
    // Times out after 20 ms with no data, and the connection stays usable afterwards.
    EXPECT_FALSE(connection->WaitForData(20));
    peer->Write({0x42});
    Pump(Millis{20});
    EXPECT_TRUE(connection->WaitForData(0)) << "a character that came in between is not missed";
    EXPECT_EQ(Receive(), Bytes{0x42});
}

TEST_F(LineIo, PurgingTheInputDropsWhatArrived) {
    OpenAndSettle();
    peer->Write({0x01, 0x02, 0x03});
    Pump(Millis{20});
    // With both arguments false, the pending input is kept, as the next WaitForData shows.
    connection->PurgeBuffers(false, false);
    EXPECT_TRUE(connection->WaitForData(0));
    // A first argument of true drops the three bytes, so the next 30 ms wait finds nothing.
    connection->PurgeBuffers(true, false);
    EXPECT_FALSE(connection->WaitForData(30));
}

TEST_F(LineIo, SendFrameWritesEverythingAndRaisesItsEvents) {
    std::vector<std::string> events;
    connection->OnBeforeFrameSendAsync = [&](TModbusConnection&) { events.push_back("before"); };
    connection->OnAfterFrameSendAsync = [&](TModbusConnection&) { events.push_back("after"); };
    OpenAndSettle();
    const Bytes frame = Rtu(1, {0x06, 0x00, 0x64, 0x00, 0x01});
    // Fixes the exact wire bytes, check included, that the peer must receive.
    EXPECT_EQ(frame, (Bytes{0x01, 0x06, 0x00, 0x64, 0x00, 0x01, 0x09, 0xD5}));
    EXPECT_TRUE(connection->SendFrame(frame.data(), static_cast<int>(frame.size()), 1000));
    ASSERT_TRUE(peer->WaitForBytes(frame.size(), Millis{2000}));
    EXPECT_EQ(peer->Received(), frame);
    // Each event is raised exactly once, before and after the write respectively.
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
}

class AsciiLineIo : public LineIo {
protected:
    void SetUp() override {
        LineIo::SetUp();
        connection->SetTransmissionMode(tmASCII);
        // Milliseconds in ASCII: chunks written a few milliseconds apart stay one frame even
        // when a busy machine (or a sanitizer) delays the writer.
        connection->SetSilentInterval(250);
        OpenAndSettle();
    }
};

TEST_F(AsciiLineIo, FramesAreCutOutOfTheCharacterStream) {
    const Bytes frame = Text(":010300000012EA\r\n");
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"noise before the colon", {{Text("xx\r\n?")}, {frame, Millis{5}}}, frame},
        {"noise in the same chunk", {{Text("garbage") + frame}}, frame},
        {"two colons keep the second start", {{Text(":01:010300000012EA\r\n")}}, frame},
        {"chunks end at the LF",
         {{Text(":0103")}, {Text("00000012EA"), Millis{5}}, {Text("\r\n"), Millis{5}}},
         frame},
        {"CR without LF, then silence", {{Text(":010300000012EA\r")}}, Text(":010300000012EA\r")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = WriteLater(c.chunks);
        EXPECT_EQ(Receive(), c.expected);
        // Joining before the purge makes sure every chunk has been written, so the purge clears
        // any leftovers before the next case.
        writer.join();
        connection->PurgeBuffers(true, true);
    }
}

TEST_F(AsciiLineIo, BytesBehindAFrameInTheSameReadStartTheNextReceive) {
    const Bytes reply = Text(":010302123402\r\n");
    // Both frames arrive in one write; the reply stays buffered for the following Receive.
    peer->Write(Text(":010300000001FB\r\n") + reply);
    EXPECT_EQ(Receive(), Text(":010300000001FB\r\n"));
    EXPECT_EQ(Receive(), reply) << "a reply right behind its query is not lost";
}

TEST_F(AsciiLineIo, AFrameCutShortAtItsCrIsRejectedByTheDecoder) {
    peer->Write(Text(":010300000012EA\r"));
    // As in the last stream case, the receive returns the frame with its CR but without the LF.
    const Bytes received = Receive();
    TModbusBuffer buffer(connection->MaxFrameSize());
    EXPECT_FALSE(
        connection->DecodeFrame(received.data(), buffer, static_cast<int>(received.size())));
}

TEST_F(AsciiLineIo, CrFollowedByAnotherCharacterAbandonsTheFrameWhileHunting) {
    // The CR after "X" is followed by "Z" rather than LF, so the partial frame is abandoned and
    // the next colon starts the real one.
    peer->Write(Text(":0103X\rZ") + Text(":010300000012EA\r\n"));
    EXPECT_EQ(Receive(), Text(":010300000012EA\r\n"));
}

// The predicted frame end: a frame whose length its first bytes tell ends when it is complete
// and its check holds; everything else falls back to the silence.
TEST_F(LineIo, PredictedFrameEndEndsAKnownFrameAndFallsBackToTheSilence) {
    connection->SetFrameEnd(fePredicted);
    OpenAndSettle();
    // The RTU query is 8 bytes: the address, the 5-byte PDU and the 2-byte check.
    const Bytes query = Rtu(1, {0x03, 0x00, 0x00, 0x00, 0x12});
    const Bytes unknown = Rtu(1, {0x41, 0x05, 0x06});
    Bytes badCheck = query;
    // Flipping the last check byte makes the check fail at the predicted length.
    badCheck.back() ^= 0xFF;
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        std::vector<Bytes> receives;
    };
    // Noise after a complete frame comes back as a receive of its own. An unknown function code,
    // or a check that fails at the predicted length, gives no predicted end, so the whole run ends
    // on the silence.
    const std::vector<Case> cases = {
        {"split across writes",
         {{Bytes(query.begin(), query.begin() + 3)},
          {Bytes(query.begin() + 3, query.end()), Millis{4}}},
         {query}},
        {"noise after the frame", {{query + Bytes{0xAA, 0xBB}}}, {query, {0xAA, 0xBB}}},
        {"an unknown function code", {{unknown}}, {unknown}},
        {"a check that fails at the predicted length",
         {{badCheck + Bytes{0x01}}},
         {badCheck + Bytes{0x01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto writer = WriteLater(c.chunks);
        for (const Bytes& expected : c.receives) {
            EXPECT_EQ(Receive(), expected);
        }
        writer.join();
        connection->PurgeBuffers(true, true);
    }
}

} // namespace
} // namespace quelnet::test
