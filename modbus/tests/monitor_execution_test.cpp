// The worker in monitor mode over a pseudo-terminal: what it captures from the frames it hears,
// replies glued to their queries, and what it discards.
#include "engine_fixture.h"
#include "frame_split.h"

#include <gmock/gmock.h>

namespace quelnet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What OnInspectCapturedFrame reported for one frame. Data holds the bytes after the function
// code, without the address or the two check bytes; the gauge poll's 8 bytes give data 00 00 00
// 12.
struct Captured {
    std::uint8_t address;
    std::uint8_t command;
    Bytes data;
    bool operator==(const Captured&) const = default;
};

// Lets gtest print a capture in a failure message, with every number in decimal.
std::ostream& operator<<(std::ostream& out, const Captured& c) {
    out << int{c.address} << " " << int{c.command} << " [";
    for (const std::uint8_t b : c.data) {
        out << " " << int{b};
    }
    return out << " ]";
}

// Function 0x03 reading two registers from 0. The reply carries a byte count of 4 and the values 7
// and 8.
const Bytes ReadTwo = {0x03, 0x00, 0x00, 0x00, 0x02};
const Bytes ReadTwoReply = {0x03, 0x04, 0x00, 0x07, 0x00, 0x08};

class MonitorExecution : public LineTest {
protected:
    // The handlers are set before any test opens the connection, so the first frame heard after
    // OpenAndSettle is already recorded.
    void SetUp() override {
        LineTest::SetUp();
        connection->SetConnectionMode(cmMonitor);
        connection->OnInspectCapturedFrame = [this](TModbusConnection&, std::uint8_t address,
                                                    std::uint8_t command, const TFrameData& data) {
            captured.push_back({address, command, data});
        };
        connection->OnInvalidFrameDiscard = [this](TModbusConnection&) { ++discarded; };
    }

    std::vector<Captured> captured;
    int discarded = 0;
};

TEST_F(MonitorExecution, CapturesWhatItHears) {
    struct Case {
        const char* name;
        Bytes heard;
        std::vector<Captured> captures;
    };
    const std::vector<Case> cases = {
        {"the gauge poll",
         {0x01, 0x03, 0x00, 0x00, 0x00, 0x12, 0xC5, 0xC7},
         {{1, 0x03, {0x00, 0x00, 0x00, 0x12}}}},
        {"an exception reply", Rtu(1, {0x83, 0x02}), {{1, 0x83, {0x02}}}},
        {"a four-byte frame", Rtu(5, {0x07}), {{5, 0x07, {}}}},
        {"a reply glued to its query",
         Rtu(1, ReadTwo) + Rtu(1, ReadTwoReply),
         {{1, 0x03, {0x00, 0x00, 0x00, 0x02}}, {1, 0x03, {0x04, 0x00, 0x07, 0x00, 0x08}}}},
        {"query, exception reply, next query",
         Rtu(2, ReadTwo) + Rtu(2, {0x83, 0x02}) + Rtu(3, {0x07}),
         {{2, 0x03, {0x00, 0x00, 0x00, 0x02}}, {2, 0x83, {0x02}}, {3, 0x07, {}}}},
    };
    OpenAndSettle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captured.clear();
        peer->Write(c.heard);
        // Waits until at least the expected number of captures have arrived. It then listens 40 ms
        // more, so that an extra capture would still show in the comparison.
        ASSERT_TRUE(PumpUntil([&] { return captured.size() >= c.captures.size(); }));
        Pump(Millis{40});
        EXPECT_EQ(captured, c.captures);
    }
    // Valid frames, however they were glued together, cause no discards.
    EXPECT_EQ(discarded, 0);
}

TEST_F(MonitorExecution, DiscardsWhatCannotBeSplitIntoFrames) {
    Bytes badCrc = Rtu(1, ReadTwo);
    // An 8-byte frame whose byte 6, the first check byte, has every bit flipped, so its CRC no
    // longer matches.
    badCrc[6] ^= 0xFF;
    // A bad check, a 3-byte fragment, a frame followed by two stray bytes, and one preceded by a
    // stray byte. None of them splits into whole frames, so each write counts as exactly one
    // discard.
    const std::vector<Bytes> invalid = {
        badCrc,
        {0x01, 0x03, 0x00},
        Rtu(1, ReadTwo) + Bytes{0x55, 0x66},
        Bytes{0x55} + Rtu(1, ReadTwo),
    };
    OpenAndSettle();
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        peer->Write(invalid[i]);
        // Each write must raise the discard count by exactly one before the next write is sent, so
        // the bursts cannot merge.
        ASSERT_TRUE(PumpUntil([&] { return discarded == static_cast<int>(i + 1); }));
        Pump(Millis{40});
    }
    EXPECT_THAT(captured, IsEmpty());
    EXPECT_EQ(discarded, static_cast<int>(invalid.size()));
}

TEST_F(MonitorExecution, CapturesAsciiFramesThatArriveTogether) {
    connection->SetTransmissionMode(tmASCII);
    OpenAndSettle();
    // ":01FF" has a correct check but no function code.
    peer->Write(Ascii(1, ReadTwo) + Ascii(1, {0x83, 0x02}) + Text(":0102\r\n:01FF\r\n"));
    ASSERT_TRUE(PumpUntil([&] { return captured.size() == 2 && discarded == 2; }));
    EXPECT_THAT(captured, ElementsAre(Captured{1, 0x03, {0x00, 0x00, 0x00, 0x02}},
                                      Captured{1, 0x83, {0x02}}));
    // In monitor mode the invalid lines are reported only through OnInvalidFrameDiscard, never as
    // shown errors.
    EXPECT_TRUE(shownErrors.empty());
}

TEST(FrameSplit, FindsTheFramesARunIsMadeOf) {
    const Bytes query = Rtu(1, ReadTwo), reply = Rtu(1, ReadTwoReply);
    struct Case {
        const char* name;
        Bytes run;
        std::vector<int> lengths;
    };
    // A split must use up the whole run. One byte too many or too few, a run shorter than any
    // frame, or an empty run yields no lengths at all. The query is 8 bytes and the reply 9.
    const std::vector<Case> cases = {
        {"query and reply", query + reply, {8, 9}},
        {"three frames", reply + query + reply, {9, 8, 9}},
        {"one frame", query, {8}},
        {"a byte too many", query + reply + Bytes{0x55}, {}},
        {"a byte too few", query + Bytes(reply.begin(), reply.end() - 1), {}},
        {"shorter than a frame", {0x01, 0x02, 0x03}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitRtuFrames(c.run.data(), static_cast<int>(c.run.size()), 4), c.lengths);
    }
}

// With the predicted frame end a monitor splits frames that follow each other without a
// silence by their lengths, however many there are, and a frame of a function code it does not
// know still ends at the silence.
TEST_F(MonitorExecution, PredictedFrameEndSplitsBackToBackFrames) {
    connection->SetFrameEnd(fePredicted);
    OpenAndSettle();
    // Function 0x10 writing two registers from address 1, with a byte count of 4 and the values
    // 0x000A and 0x0102. The frame after it is the reply, which echoes the start and the quantity.
    const Bytes write = {0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02};
    peer->Write(Rtu(1, ReadTwo) + Rtu(1, ReadTwoReply) + Rtu(2, write) +
                Rtu(2, {0x10, 0x00, 0x01, 0x00, 0x02}) + Rtu(3, {0x83, 0x02}));
    ASSERT_TRUE(PumpUntil([&] { return captured.size() >= 5; }));
    EXPECT_THAT(captured, ElementsAre(Captured{1, 3, {0x00, 0x00, 0x00, 0x02}},
                                      Captured{1, 3, {0x04, 0x00, 0x07, 0x00, 0x08}},
                                      Captured{2, 0x10, Bytes(write.begin() + 1, write.end())},
                                      Captured{2, 0x10, {0x00, 0x01, 0x00, 0x02}},
                                      Captured{3, 0x83, {0x02}}));
    // Lets the line fall quiet before the frame with code 0x41, whose length cannot be predicted.
    // That frame then ends at the silence after it.
    Pump(Millis{60});
    peer->Write(Rtu(4, {0x41, 0x01, 0x02, 0x03}));
    ASSERT_TRUE(PumpUntil([&] { return captured.size() >= 6; }));
    EXPECT_EQ(captured.back(), (Captured{4, 0x41, {0x01, 0x02, 0x03}}));
    EXPECT_EQ(discarded, 0);
}

} // namespace
} // namespace quelnet::test
