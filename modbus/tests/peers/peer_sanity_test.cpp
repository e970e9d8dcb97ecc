// The peers prove each other before they judge the engine: every server answers another
// implementation's client, with the documented fill, writes that stick and out-of-range
// exceptions.

#include "peer_programs.h"
#include "testkit/child_process.h"
#include "testkit/line_hub.h"
#include "testkit/line_peer.h"
#include "testkit/pty_pair.h"
#include "testkit/socat_link.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quelnet::test {
namespace {

using namespace std::chrono_literals;

// The unit address both peers of a pair are given; the hub test also checks it as the first byte
// of the query and of the reply it hears.
constexpr int kAddress = 7;
constexpr Millis kStartTimeout = 30s;
constexpr Millis kRunTimeout = 30s;

// Both ends of every pair get the same line settings (19200 baud, no parity, unit kAddress), so
// server and client frame bytes the same way.
Args LineArgs(const std::string& device) {
    return {"--device", device, "--baud",    "19200",
            "--parity", "N",    "--address", std::to_string(kAddress)};
}

// Starts a server and waits until it listens.
std::unique_ptr<ChildProcess> StartServer(const Args& argv) {
    auto server = std::make_unique<ChildProcess>(argv);
    // A server that never prints "ready\n" only records a failure; the process is still returned,
    // so the caller's unique_ptr owns the child and the test's own checks still run.
    if (!server->WaitForStdout("ready\n", kStartTimeout)) {
        ADD_FAILURE() << "server did not start\n" << server->Describe();
    }
    return server;
}

// Runs a client to its end; returns its status with the output kept in the child.
ExitStatus RunClient(ChildProcess& client) {
    // WaitExit yields no value when the client has not ended within kRunTimeout; the failure is
    // recorded and a default ExitStatus is returned for the caller's ExitedWith check.
    const auto status = client.WaitExit(kRunTimeout);
    EXPECT_TRUE(status.has_value()) << client.Describe();
    return status.value_or(ExitStatus{});
}

// One case of the suite: name gives the test its suffix and PrintTo its text, and the two builders
// turn a device path into each end's command line.
struct PeerPair {
    const char* name;
    Args (*server)(const std::string& device);
    Args (*client)(const std::string& device);
};

// Lets gtest print a PeerPair parameter by its name rather than as raw bytes.
void PrintTo(const PeerPair& pair, std::ostream* out) {
    *out << pair.name;
}

Args LibmodbusServer(const std::string& device) {
    return Join({peers::kLibmodbusServer}, LineArgs(device));
}
// The --framer value picks RTU or ASCII; the ASCII server is paired only with the ASCII client,
// since both ends must frame alike.
Args PymodbusRtuServer(const std::string& device) {
    return Join({peers::kPython, peers::kPymodbusServer, "--framer", "rtu"}, LineArgs(device));
}
Args PymodbusAsciiServer(const std::string& device) {
    return Join({peers::kPython, peers::kPymodbusServer, "--framer", "ascii"}, LineArgs(device));
}
Args LibmodbusClient(const std::string& device) {
    return Join({peers::kLibmodbusClient}, LineArgs(device));
}
Args PymodbusRtuClient(const std::string& device) {
    return Join({peers::kPython, peers::kPymodbusClient, "--framer", "rtu"}, LineArgs(device));
}
Args PymodbusAsciiClient(const std::string& device) {
    return Join({peers::kPython, peers::kPymodbusClient, "--framer", "ascii"}, LineArgs(device));
}

class PeerPairTest : public ::testing::TestWithParam<PeerPair> {};

TEST_P(PeerPairTest, ClientReadsTheFillWritesAndGetsExceptionsFromServer) {
    // socat joins two device paths: the server opens PathA and each client run opens PathB.
    SocatLink link;
    const auto server = StartServer(GetParam().server(link.PathA()));
    // Built once; each step appends its command and runs a new client process, while the one
    // server keeps its state across steps.
    const Args client = GetParam().client(link.PathB());

    struct Step {
        Args command;
        int exitCode;
        std::string output;
    };
    // Values follow the fill: holding i*3+1 (0,1,2 give 1,4,7), input 1000+i, coils 1 where
    // i%3==0, discrete i%2. The order matters: after writing 5=4242 and coils 1 and 2 to 1,
    // holding 4..6 read 13, 4242, 19 and coils 0..3 all read 1. Reading holding 98..102 runs past
    // the served registers, so the client exits 3 with exception 2.
    const std::vector<Step> steps = {
        {{"read-holding", "0", "3"}, 0, "0 1\n1 4\n2 7\n"},
        {{"read-input", "98", "2"}, 0, "98 1098\n99 1099\n"},
        {{"read-coils", "0", "4"}, 0, "0 1\n1 0\n2 0\n3 1\n"},
        {{"read-discrete", "9", "2"}, 0, "9 1\n10 0\n"},
        {{"write-register", "5", "4242"}, 0, ""},
        {{"write-coils", "1", "1", "1"}, 0, ""},
        {{"read-holding", "4", "3"}, 0, "4 13\n5 4242\n6 19\n"},
        {{"read-coils", "0", "4"}, 0, "0 1\n1 1\n2 1\n3 1\n"},
        {{"read-holding", "98", "5"}, 3, "exception 2 "},
    };
    for (const Step& step : steps) {
        ChildProcess run(Join(client, step.command));
        const ExitStatus status = RunClient(run);
        EXPECT_TRUE(status.ExitedWith(step.exitCode)) << run.Describe();
        // Only a prefix of standard output is compared, so for exceptions just "exception 2 " must
        // match and the rest of that line is free.
        EXPECT_EQ(run.Stdout().substr(0, step.output.size()), step.output) << run.Describe();
    }
    // The server must outlive every step, the exception replies included.
    EXPECT_TRUE(server->Running()) << server->Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerPairTest,
    ::testing::Values(PeerPair{"LibmodbusClientPymodbusServer", PymodbusRtuServer, LibmodbusClient},
                      PeerPair{"PymodbusClientLibmodbusServer", LibmodbusServer, PymodbusRtuClient},
                      PeerPair{"PymodbusAsciiBothEnds", PymodbusAsciiServer, PymodbusAsciiClient}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeerSanityTest, MbpollReadsTheLibmodbusServer) {
    SocatLink link;
    const auto server = StartServer(LibmodbusServer(link.PathA()));

    // -t 4 with -0 is read here as holding registers counted from zero: the expected 31 and 34 are
    // 10*3+1 and 11*3+1 from the server's fill.
    ChildProcess mbpoll({peers::kMbpoll, "-m", "rtu", "-1", "-a", std::to_string(kAddress), "-b",
                         "19200", "-P", "none", "-0", "-r", "10", "-c", "2", "-t", "4",
                         link.PathB()});

    EXPECT_TRUE(RunClient(mbpoll).ExitedWith(0)) << mbpoll.Describe();
    // Searched for anywhere in mbpoll's output rather than compared whole, since the program
    // prints more than the two values.
    EXPECT_NE(mbpoll.Stdout().find("[10]: \t31\n[11]: \t34\n"), std::string::npos)
        << mbpoll.Describe();
}

TEST(PeerSanityTest, SilentServerLeavesTheClientWithoutReply) {
    SocatLink link;
    // With --silent the server gets the queries but sends no reply.
    const auto server = StartServer(Join(LibmodbusServer(link.PathA()), {"--silent"}));

    ChildProcess client(
        Join(LibmodbusClient(link.PathB()), {"--timeout-ms", "200", "read-holding", "0", "1"}));

    // Exit status 2 is the client's outcome for no reply within the 200 ms timeout, and it prints
    // nothing on standard output.
    EXPECT_TRUE(RunClient(client).ExitedWith(2)) << client.Describe();
    EXPECT_EQ(client.Stdout(), "");
}

TEST(PeerSanityTest, HubCarriesAnExchangeToAMonitor) {
    // Three ends on one shared line: 0 for the server, 1 for the client, 2 for a listening
    // monitor.
    LineHub hub(3);
    const auto server = StartServer(LibmodbusServer(hub.Path(0)));
    // The monitor is opened before the client runs, so it hears the query from its first byte.
    LinePeer monitor(OpenLine(hub.Path(2)));

    ChildProcess client(Join(LibmodbusClient(hub.Path(1)), {"read-holding", "2", "1"}));

    ASSERT_TRUE(RunClient(client).ExitedWith(0)) << client.Describe();
    EXPECT_EQ(client.Stdout(), "2 7\n");
    // Query: address, 3, start 2, count 1, CRC; reply: address, 3, 2 bytes, value 7, CRC. The
    // server answers at once, so the monitor hears them without a silence between.
    ASSERT_TRUE(monitor.WaitForBytes(15, 5s));
    const Bytes heard = monitor.Received();
    // The query's bytes 0..5 are checked and its CRC at 6..7 is skipped; the reply is checked at
    // 8..12 without its CRC at 13..14.
    EXPECT_EQ(Bytes(heard.begin(), heard.begin() + 6),
              (Bytes{kAddress, 0x03, 0x00, 0x02, 0x00, 0x01}));
    EXPECT_EQ(Bytes(heard.begin() + 8, heard.begin() + 13),
              (Bytes{kAddress, 0x03, 0x02, 0x00, 0x07}));
    // Exactly 15 bytes: the hub carried nothing beyond this one exchange.
    EXPECT_EQ(heard.size(), 15u);
}

} // namespace
} // namespace quelnet::test
