#include "testkit/line_peer.h"
#include "testkit/pty_pair.h"

#include <gtest/gtest.h>

namespace quelnet::test {
namespace {

using namespace std::chrono_literals;

const Bytes kQuery = {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B};
const Bytes kReply = {0x01, 0x03, 0x04, 0x00, 0x01, 0x00, 0x04, 0x4A, 0x32};

// The far end stands where the engine will: on the slave side of the pair.
class LinePeerTest : public ::testing::Test {
protected:
    PtyPair pty_;
};

// Only causal facts are asserted about times: a byte is read after it was written, and a frame
// ends after the quiet time; how late a busy machine reads a byte is not asserted.
TEST_F(LinePeerTest, SilencesLongerThanQuietTimeSplitFrames) {
    constexpr Millis kQuiet = 50ms;
    LinePeer peer(pty_.ReleaseMaster(), kQuiet);
    LinePeer far(pty_.SlaveFd());

    far.WriteChunks({{{1, 2, 3}, 0ms}, {{4, 5}, 0ms}, {{6}, 300ms}});

    ASSERT_TRUE(peer.WaitForFrames(2, 5s));
    const std::vector<Frame> frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(frames[1].bytes, (Bytes{6}));
    EXPECT_GE(frames[1].first - frames[0].last, kQuiet);
    EXPECT_EQ(peer.ReceivedTimed().back().at, frames[1].last);

    peer.ClearReceived();
    far.Write({7});
    ASSERT_TRUE(peer.WaitForFrames(1, 5s));
    EXPECT_EQ(peer.Received(), Bytes{7});
}

TEST_F(LinePeerTest, AnswersAMatchingQueryAfterTheGivenGap) {
    LinePeer peer(pty_.ReleaseMaster());
    LinePeer far(pty_.SlaveFd());
    peer.Respond(kQuery, {{kReply, 30ms}});

    far.Write({0x02, 0x03});
    ASSERT_TRUE(peer.WaitForFrames(1, 5s));
    const auto beforeQuery = Clock::now();
    far.Write(kQuery);

    ASSERT_TRUE(far.WaitForBytes(kReply.size(), 5s));
    EXPECT_EQ(far.Received(), kReply);
    EXPECT_GE(far.ReceivedTimed().front().at - beforeQuery, 30ms);
}

TEST_F(LinePeerTest, CallbackChoosesWhichQueryToAnswer) {
    LinePeer peer(pty_.ReleaseMaster());
    LinePeer far(pty_.SlaveFd());
    peer.OnFrame([](const Bytes&, std::size_t index) {
        return index == 2 ? std::vector<Chunk>{{kReply, 0ms}} : std::vector<Chunk>{};
    });

    for (std::size_t i = 0; i < 3; ++i) {
        far.Write(kQuery);
        ASSERT_TRUE(peer.WaitForFrames(i + 1, 5s));
    }

    ASSERT_TRUE(far.WaitForBytes(kReply.size(), 5s));
    EXPECT_EQ(far.Received(), kReply);
}

} // namespace
} // namespace quelnet::test
