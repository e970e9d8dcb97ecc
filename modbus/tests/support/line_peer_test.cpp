/*
 * Tests LinePeer over a pseudo-terminal pair, with one peer on the master side and a second peer
 * writing from the slave side. The tests check three things: silences longer than the quiet time
 * split incoming bytes into timed frames, a canned reply follows a matching query after a given
 * gap, and an OnFrame callback picks by frame index which query to answer.
 */
#include "support/line_peer.h"
#include "support/pty_pair.h"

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

TEST_F(LinePeerTest, SilencesLongerThanQuietTimeSplitFramesAndAreTimed) {
    LinePeer peer(pty_.ReleaseMaster(), 50ms);
    LinePeer far(pty_.SlaveFd());

    // Only the 150ms gap exceeds the 50ms quiet time, so bytes 1 to 5 form one frame and 6
    // another; the 10ms gap stays inside the first frame.
    far.WriteChunks({{{1, 2, 3}, 0ms}, {{4, 5}, 10ms}, {{6}, 150ms}});

    ASSERT_TRUE(peer.WaitForFrames(2, 5s));
    const std::vector<Frame> frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(frames[1].bytes, (Bytes{6}));
    const std::vector<TimedByte> timed = peer.ReceivedTimed();
    ASSERT_EQ(timed.size(), 6u);
    EXPECT_GE(timed[5].at - timed[4].at, 150ms);
    EXPECT_GE(timed[3].at - timed[2].at, 10ms);

    // After clearing, Received holds only bytes that arrive later, here the single 7.
    peer.ClearReceived();
    far.Write({7});
    ASSERT_TRUE(peer.WaitForFrames(1, 5s));
    EXPECT_EQ(peer.Received(), Bytes{7});
}

TEST_F(LinePeerTest, AnswersAMatchingQueryAfterTheGivenGap) {
    LinePeer peer(pty_.ReleaseMaster());
    LinePeer far(pty_.SlaveFd());
    peer.Respond(kQuery, {{kReply, 30ms}});

    // A non-matching frame comes first, so the reply is shown to depend on the match and not
    // merely on any frame arriving.
    far.Write({0x02, 0x03});
    ASSERT_TRUE(peer.WaitForFrames(1, 5s));
    const auto sent = far.Write(kQuery);

    ASSERT_TRUE(far.WaitForBytes(kReply.size(), 5s));
    EXPECT_EQ(far.Received(), kReply);
    EXPECT_GE(far.ReceivedTimed().front().at - sent, 30ms);
}

TEST_F(LinePeerTest, CallbackChoosesWhichQueryToAnswer) {
    LinePeer peer(pty_.ReleaseMaster());
    LinePeer far(pty_.SlaveFd());
    // The index counts frames from zero, so only the third query gets the two-chunk answer.
    peer.OnFrame([](const Bytes&, std::size_t index) {
        return index == 2 ? std::vector<Chunk>{{{0xAA}, 0ms}, {{0xBB}, 20ms}}
                          : std::vector<Chunk>{};
    });

    for (std::size_t i = 0; i < 3; ++i) {
        far.Write(kQuery);
        ASSERT_TRUE(peer.WaitForFrames(i + 1, 5s));
    }

    ASSERT_TRUE(far.WaitForBytes(2, 5s));
    const std::vector<TimedByte> answer = far.ReceivedTimed();
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0].value, 0xAA);
    EXPECT_EQ(answer[1].value, 0xBB);
    EXPECT_GE(answer[1].at - answer[0].at, 20ms);
}

} // namespace
} // namespace quelnet::test
