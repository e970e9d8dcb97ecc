// `modbus-serial monitor` on a multi-drop line where independent peers talk: every query and
// reply, exception replies included, one line each, and "invalid" for what is not a frame.

#include "peer_programs.h"
#include "testkit/child_process.h"
#include "testkit/line_hub.h"
#include "testkit/line_peer.h"
#include "testkit/pty_pair.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quelnet::test {
namespace {

using namespace std::chrono_literals;

// This is a generous bound for starting peers and running clients. The final check on the monitor
// uses its own shorter wait.
constexpr Millis kTimeout = 30s;

// These are the peer programs' line options, matching the monitor's 19200 baud with no parity.
// Every request goes to server address 1.
Args LineArgs(const std::string& device) {
    return {"--device", device, "--baud", "19200", "--parity", "N", "--address", "1"};
}

struct Talkers {
    const char* name;
    // The line arguments are appended after these, together with the request for a client.
    Args server; // without the line arguments
    Args client;
    const char* mode = "rtu";
    const char* frameEnd = "silence";
};

// gtest uses this to print a parameter by its name alone.
void PrintTo(const Talkers& talkers, std::ostream* out) {
    *out << talkers.name;
}

class MonitorPeerTest : public ::testing::TestWithParam<Talkers> {};

TEST_P(MonitorPeerTest, PrintsEveryFrameOnTheLine) {
    LineHub hub(4); // server, client, monitor, a noisy party
    ChildProcess server(Join(GetParam().server, LineArgs(hub.Path(0))));
    // Waiting for "ready" ensures the server is listening before any query is sent.
    ASSERT_TRUE(server.WaitForStdout("ready\n", kTimeout)) << server.Describe();
    ChildProcess monitor({peers::kModbusSerial, "--port", hub.Path(2), "--baud", "19200",
                          "--parity", "none", "--mode", GetParam().mode, "--frame-end",
                          GetParam().frameEnd, "monitor"});
    // The monitor must be listening before traffic starts, or it would miss the first query.
    ASSERT_TRUE(monitor.WaitForStderr("monitoring", kTimeout)) << monitor.Describe();
    LinePeer noise(OpenLine(hub.Path(3)));

    struct Request {
        Args command;
        int exitCode;
    };
    const std::vector<Request> requests = {
        {{"read-holding", "2", "1"}, 0},
        {{"read-holding", "98", "5"}, 3},
        {{"write-register", "5", "4242"}, 0},
        {{"read-coils", "0", "4"}, 0},
    };
    for (const Request& request : requests) {
        ChildProcess client(Join(Join(GetParam().client, LineArgs(hub.Path(1))), request.command));
        const auto status = client.WaitExit(kTimeout);
        ASSERT_TRUE(status && status->ExitedWith(request.exitCode)) << client.Describe();
        // The pause leaves a gap on the line between one exchange and the next query.
        std::this_thread::sleep_for(50ms);
    }
    // Last: the peers take it for the start of a frame, which would spoil the next query.
    noise.Write(std::string(GetParam().mode) == "rtu" ? Bytes{0x01, 0x02, 0x03}
                                                      : Bytes{':', '0', '1', '0', '2', '\r', '\n'});
    // Each exchange prints its query and then its reply. 131 is 0x83, an exception reply to
    // function 3 with code 02, because 98 plus 5 registers runs past the table. The write appears
    // twice because its reply echoes the query, and 4242 is 0x1092. Coil byte 09 has bits 0 and 3
    // set.
    const std::string expected = "1 3 00 02 00 01\n"
                                 "1 3 02 00 07\n"
                                 "1 3 00 62 00 05\n"
                                 "1 131 02\n"
                                 "1 6 00 05 10 92\n"
                                 "1 6 00 05 10 92\n"
                                 "1 1 00 00 00 04\n"
                                 "1 1 01 09\n"
                                 "invalid\n";
    // The result of this wait is not checked, because the exact comparison after Terminate covers
    // it.
    monitor.WaitForStdout(expected, 5s);
    // Unlike the client's signalled runs, the monitor is expected to exit 0 when terminated.
    EXPECT_TRUE(monitor.Terminate().ExitedWith(0)) << monitor.Describe();
    EXPECT_EQ(monitor.Stdout(), expected) << monitor.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Peers, MonitorPeerTest,
    ::testing::Values(Talkers{"LibmodbusClientPymodbusServer",
                              {peers::kPython, peers::kPymodbusServer, "--framer", "rtu"},
                              {peers::kLibmodbusClient}},
                      Talkers{"PymodbusClientLibmodbusServer",
                              {peers::kLibmodbusServer},
                              {peers::kPython, peers::kPymodbusClient, "--framer", "rtu"}},
                      Talkers{"LibmodbusClientPymodbusServerPredicted",
                              {peers::kPython, peers::kPymodbusServer, "--framer", "rtu"},
                              {peers::kLibmodbusClient},
                              "rtu",
                              "predicted"},
                      Talkers{"PymodbusAscii",
                              {peers::kPython, peers::kPymodbusServer, "--framer", "ascii"},
                              {peers::kPython, peers::kPymodbusClient, "--framer", "ascii"},
                              "ascii"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quelnet::test
