/*
 * Checks the table-driven CRC-16 and the LRC against fixed values and a bitwise reference, then
 * the rules TModbusBuffer keeps. A buffer has Capacity bytes of storage, Size marks how much of it
 * is content, and Position is a cursor that puts advance and gets leave where it is. The buffer's
 * own CRC16 and LRC8 cover only the bytes in front of the cursor. A frame's check is therefore
 * taken with the cursor at the end of its body. Refused accesses raise EQuelnetError and leave
 * cursor, Size and content as they were.
 */
#include "frame_bytes.h"
#include "quelnet/modbus_buffer.h"
#include "quelnet/quelnet_error.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace quelnet {
namespace {

using test::Bytes;
using test::Fill;
using test::Stored;
using test::Text;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The same six bytes as the codec tests' poll, without its check. Its byte sum is 0x16, so its LRC
// is 0x100 - 0x16 = 0xEA.
const Bytes GaugePoll = {0x01, 0x03, 0x00, 0x00, 0x00, 0x12};

// Entry 0x80 equals the polynomial 0xA001 that BitwiseCrc16 uses. A single set top bit gives
// exactly one XOR after its eight shifts.
TEST(CrcTableTest, PublishedEntries) {
    const struct {
        int index;
        std::uint16_t entry;
    } cases[] = {{0x00, 0x0000}, {0x01, 0xC0C1}, {0x80, 0xA001}, {0xFF, 0x4040}};
    for (const auto& c : cases) {
        EXPECT_EQ(CrcTable()[c.index], c.entry) << "entry " << c.index;
    }
}

TEST(ErrorCheckTest, KnownValues) {
    const struct {
        const char* name;
        Bytes bytes;
        std::uint16_t crc;
        std::uint8_t lrc;
    } cases[] = {
        {"empty", {}, 0xFFFF, 0x00},
        {"check string", Text("123456789"), 0x4B37, 0x23},
        {"gauge poll", GaugePoll, 0xC7C5, 0xEA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Crc16(c.bytes.data(), c.bytes.size()), c.crc);
        EXPECT_EQ(Lrc8(c.bytes.data(), c.bytes.size()), c.lrc);
        TModbusBuffer buffer(16);
        Fill(buffer, c.bytes);
        EXPECT_EQ(buffer.CRC16(), c.crc);
        EXPECT_EQ(buffer.LRC8(), c.lrc);
    }
}

// The CRC bit by bit, without a table: what the table-driven CRC must agree with.
std::uint16_t BitwiseCrc16(const Bytes& bytes) {
    // The register starts at 0xFFFF. Each byte is XORed into the low end, then shifted right eight
    // times, with 0xA001 XORed in whenever the bit shifted out is 1.
    unsigned h = 0xFFFF;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            h = (h & 1) != 0 ? (h >> 1) ^ 0xA001 : h >> 1;
        }
    }
    return static_cast<std::uint16_t>(h);
}

// Random messages reach every table entry, not only the published ones.
TEST(ErrorCheckTest, RandomMessages) {
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 1 to 256, so messages as long as a full RTU frame are covered.
        Bytes bytes(1 + random() % 256);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random());
        }
        EXPECT_EQ(Crc16(bytes.data(), bytes.size()), BitwiseCrc16(bytes));
        // The LRC is the two's complement of the byte sum, so the sum with it appended is 0 modulo
        // 256. For the gauge poll, 0x16 + 0xEA = 0x100.
        bytes.push_back(Lrc8(bytes.data(), bytes.size()));
        EXPECT_EQ(Lrc8(bytes.data(), bytes.size()), 0) << "the LRC cancels the sum";
    }
}

TEST(ErrorCheckTest, CoversOnlyTheBytesInFrontOfTheCursor) {
    TModbusBuffer buffer(16);
    Fill(buffer, GaugePoll);
    // With the cursor at 3, only 01 03 00 is checked. At position 0 the results equal the
    // empty-input values, while Size stays 6.
    buffer.SetPosition(3);
    EXPECT_EQ(buffer.CRC16(), Crc16(GaugePoll.data(), 3));
    EXPECT_EQ(buffer.LRC8(), Lrc8(GaugePoll.data(), 3));
    buffer.Seek(smBufStart);
    EXPECT_EQ(buffer.CRC16(), 0xFFFF);
    EXPECT_EQ(buffer.LRC8(), 0);
    EXPECT_EQ(buffer.Size(), 6);
}

TEST(ModbusBufferTest, CreatedEmpty) {
    TModbusBuffer buffer(256);
    EXPECT_EQ(buffer.Capacity(), 256);
    EXPECT_EQ(buffer.Position(), 0);
    EXPECT_EQ(buffer.Size(), 0);
}

TEST(ModbusBufferTest, WordsByteOrderAndGetsDoNotMoveTheCursor) {
    TModbusBuffer buffer(8);
    // HiLo stores the high byte first and LoHi the low byte first, so the same word appears as 12
    // 34 and then 34 12.
    buffer.PutWordHiLo(0x1234);
    buffer.PutWordLoHi(0x1234);
    EXPECT_THAT(Stored(buffer), ElementsAre(0x12, 0x34, 0x34, 0x12));
    EXPECT_EQ(buffer.Position(), 4);

    // Gets read at the cursor without moving it, so all three reads start at offset 0. Only Seek
    // and SetPosition move it; smNextWord moves it by two here.
    buffer.Seek(smBufStart);
    EXPECT_EQ(buffer.GetWordHiLo(), 0x1234);
    EXPECT_EQ(buffer.GetWordLoHi(), 0x3412);
    EXPECT_EQ(buffer.GetByte(), 0x12);
    EXPECT_EQ(buffer.Position(), 0);
    buffer.Seek(smNextWord);
    EXPECT_EQ(buffer.GetWordLoHi(), 0x1234);
    std::uint8_t block[3] = {};
    buffer.SetPosition(1);
    buffer.GetBlock(block, 3);
    EXPECT_THAT(block, ElementsAre(0x34, 0x34, 0x12));
    EXPECT_EQ(buffer.Position(), 1);
}

TEST(ModbusBufferTest, PutOverwritesAtTheCursorAndNeverLowersSize) {
    TModbusBuffer buffer(8);
    Fill(buffer, {1, 2, 3, 4});
    buffer.SetPosition(1);
    // A put overwrites in place and advances the cursor. Size grows only when a write passes it:
    // the block at 2..4 raises Size from 4 to 5.
    buffer.PutByte(9);
    EXPECT_EQ(buffer.Position(), 2);
    EXPECT_EQ(buffer.Size(), 4);
    buffer.PutBlock(Bytes{7, 7, 7}.data(), 3);
    EXPECT_EQ(buffer.Position(), 5);
    EXPECT_THAT(Stored(buffer), ElementsAre(1, 9, 7, 7, 7));
}

TEST(ModbusBufferTest, PositionStaysWithinSize) {
    TModbusBuffer buffer(4);
    Fill(buffer, {0xAA, 0xBB});
    buffer.SetPosition(2);
    // Position may equal Size but not exceed it. A read there still succeeds because the storage
    // extends to Capacity 4. After SetSize(4), position 4 is at Capacity and one byte no longer
    // fits.
    EXPECT_NO_THROW(buffer.GetByte()) << "inside the storage, beyond Size";
    EXPECT_THAT([&] { buffer.SetPosition(3); },
                ThrowsMessage<EQuelnetError>(StrEq("Buffer position is invalid (3)")));
    EXPECT_THAT([&] { buffer.SetPosition(-1); },
                ThrowsMessage<EQuelnetError>(StrEq("Buffer position is invalid (-1)")));
    EXPECT_EQ(buffer.Position(), 2);

    buffer.SetSize(4);
    buffer.SetPosition(4);
    EXPECT_THAT([&] { buffer.GetByte(); },
                ThrowsMessage<EQuelnetError>(StrEq(
                    "There is not enough space in the buffer to perform the requested action")));
}

TEST(ModbusBufferTest, SizeStaysWithinCapacityAndPullsTheCursorBack) {
    TModbusBuffer buffer(8);
    Fill(buffer, {1, 2, 3, 4, 5});
    // Lowering Size below the cursor pulls the cursor down to the new Size, here from 5 to 3.
    // Raising Size exposes the old storage, so byte 3 still holds 4.
    buffer.SetSize(3);
    EXPECT_EQ(buffer.Position(), 3);
    buffer.SetSize(6);
    EXPECT_EQ(buffer.Position(), 3) << "raising Size leaves the cursor";
    EXPECT_EQ(buffer.Size(), 6);
    EXPECT_EQ(Stored(buffer)[3], 4) << "the storage is not touched";
    buffer.SetSize(0);
    EXPECT_EQ(buffer.Position(), 0);

    // Valid sizes run from 0 to Capacity 8. A refused size leaves the current Size of 0 in place.
    for (const int bad : {9, -1}) {
        EXPECT_THAT([&] { buffer.SetSize(bad); },
                    ThrowsMessage<EQuelnetError>(
                        StrEq("Buffer size is invalid (" + std::to_string(bad) + ")")));
        EXPECT_EQ(buffer.Size(), 0);
    }
}

// Each access of n bytes needs n bytes between the cursor and Capacity, wherever Size is: with
// the cursor at Size it succeeds when exactly n are left and, with one fewer, raises and changes
// nothing.
TEST(ModbusBufferTest, SpaceRuleIsCheckedAgainstCapacity) {
    std::uint8_t block[3] = {0xEE, 0xEE, 0xEE};
    const struct {
        const char* name;
        int bytes;
        std::function<void(TModbusBuffer&)> access;
    } cases[] = {
        {"PutByte", 1, [](TModbusBuffer& b) { b.PutByte(0xEE); }},
        {"PutWordHiLo", 2, [](TModbusBuffer& b) { b.PutWordHiLo(0xEEEE); }},
        {"PutWordLoHi", 2, [](TModbusBuffer& b) { b.PutWordLoHi(0xEEEE); }},
        {"PutBlock", 3, [&](TModbusBuffer& b) { b.PutBlock(block, 3); }},
        {"GetByte", 1, [](TModbusBuffer& b) { b.GetByte(); }},
        {"GetWordHiLo", 2, [](TModbusBuffer& b) { b.GetWordHiLo(); }},
        {"GetWordLoHi", 2, [](TModbusBuffer& b) { b.GetWordLoHi(); }},
        {"GetBlock", 3, [&](TModbusBuffer& b) { b.GetBlock(block, 3); }},
    };
    const Bytes content = {0x11, 0x22};
    // For a word access, Capacity 4 with two bytes of content fits exactly; Capacity 3 raises.
    // Position 2 and the two content bytes are then checked to be untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TModbusBuffer fits(2 + c.bytes);
        Fill(fits, content);
        EXPECT_NO_THROW(c.access(fits));

        TModbusBuffer tooSmall(2 + c.bytes - 1);
        Fill(tooSmall, content);
        EXPECT_THAT([&] { c.access(tooSmall); },
                    ThrowsMessage<EQuelnetError>(StrEq(msg::NotEnoughSpace)));
        EXPECT_EQ(tooSmall.Position(), 2);
        EXPECT_EQ(Stored(tooSmall), content);
    }
}

TEST(ModbusBufferTest, EmptyOrNegativeBlocksDoNothingEvenWhenFull) {
    TModbusBuffer buffer(4);
    Fill(buffer, {1, 2, 3, 4});
    // Block sizes of 0 or below return before the space rule is checked. This holds with the
    // cursor at Capacity and with a null pointer.
    for (const int blockSize : {0, -1, -100}) {
        EXPECT_NO_THROW(buffer.PutBlock(nullptr, blockSize));
        EXPECT_NO_THROW(buffer.GetBlock(nullptr, blockSize));
    }
    EXPECT_EQ(buffer.Position(), 4);
    EXPECT_THAT(Stored(buffer), ElementsAre(1, 2, 3, 4));
}

TEST(ModbusBufferTest, Seek) {
    // Size 4 in a capacity of 8: the relative modes are bounded by Size, not by Capacity.
    const struct {
        TSeekMode mode;
        int from;
        int to; // the rejected value when invalid
        bool valid;
    } cases[] = {
        {smBufStart, 3, 0, true},    {smBufEnd, 1, 4, true},      {smPriorByte, 2, 1, true},
        {smPriorByte, 0, -1, false}, {smNextByte, 3, 4, true},    {smNextByte, 4, 5, false},
        {smPriorWord, 2, 0, true},   {smPriorWord, 1, -1, false}, {smNextWord, 2, 4, true},
        {smNextWord, 4, 6, false},   {TSeekMode(6), 2, 2, true},
    };
    // Relative moves are checked against Size 4: smNextWord from 4 would reach 6 and is refused.
    // The error message names the rejected target, and the cursor keeps its old place. Mode 6 is
    // not one of the named modes and leaves the cursor where it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " from " << c.from);
        TModbusBuffer buffer(8);
        Fill(buffer, {1, 2, 3, 4}).SetPosition(c.from);
        if (c.valid) {
            buffer.Seek(c.mode);
            EXPECT_EQ(buffer.Position(), c.to);
        } else {
            EXPECT_THAT([&] { buffer.Seek(c.mode); },
                        ThrowsMessage<EQuelnetError>(
                            StrEq("Buffer position is invalid (" + std::to_string(c.to) + ")")));
            EXPECT_EQ(buffer.Position(), c.from);
        }
        EXPECT_EQ(buffer.Size(), 4);
    }
}

} // namespace
} // namespace quelnet
