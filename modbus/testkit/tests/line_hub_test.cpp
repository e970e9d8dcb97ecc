/*
 * Checks that a three-party line hub passes each write on to every other party but never echoes it
 * back to the writer.
 */
#include "testkit/line_hub.h"
#include "testkit/line_peer.h"

#include <gtest/gtest.h>

namespace quelnet::test {
namespace {

using namespace std::chrono_literals;

TEST(LineHubTest, EveryPartyButTheWriterHearsWhatIsWritten) {
    LineHub hub(3);
    LinePeer client(OpenLine(hub.Path(0)));
    LinePeer server(OpenLine(hub.Path(1)));
    LinePeer monitor(OpenLine(hub.Path(2)));

    client.Write({1, 2, 3});
    ASSERT_TRUE(server.WaitForBytes(3, 5s));
    ASSERT_TRUE(monitor.WaitForBytes(3, 5s));
    server.Write({4, 5});
    ASSERT_TRUE(client.WaitForBytes(2, 5s));
    // The monitor's count adds up: 3 bytes from the client plus 2 from the server makes 5.
    ASSERT_TRUE(monitor.WaitForBytes(5, 5s));

    EXPECT_EQ(client.Received(), (Bytes{4, 5}));
    EXPECT_EQ(server.Received(), (Bytes{1, 2, 3}));
    EXPECT_EQ(monitor.Received(), (Bytes{1, 2, 3, 4, 5}));
}

} // namespace
} // namespace quelnet::test
