// modbus-serial's client commands as a black box: against independent servers over a socat
// link, and against a scripted line for the replies no sound server sends. Output and exit
// status are what scripts rely on.

#include "client_peers.h"
#include "engine_fixture.h"
#include "testkit/temp_dir.h"

#include <csignal>
#include <fstream>
#include <gmock/gmock.h>

namespace quelnet::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

// Builds modbus-serial's line arguments from a PeerLine. Any parity other than psNone is given as
// even, any mode other than tmRTU as ascii, and any frame end other than feSilence as predicted.
Args ToolLine(const PeerLine& line, const std::string& port) {
    return {peers::kModbusSerial,
            "--port",
            port,
            "--baud",
            std::to_string(line.baud),
            "--parity",
            line.parity == psNone ? "none" : "even",
            "--mode",
            line.mode == tmRTU ? "rtu" : "ascii",
            "--frame-end",
            line.frameEnd == feSilence ? "silence" : "predicted"};
}

// outPart switches stdout from an exact match to a substring match. An empty err requires stderr
// to be wholly empty.
struct ToolCase {
    Args args;
    int status;
    std::string out; // exact, unless outPart
    std::string err; // a part of it; empty: nothing at all
    bool outPart = false;
};

// Each case runs as its own process, with the line arguments prefixed to the case's arguments.
// Status, stdout and stderr are all checked, and SCOPED_TRACE names the failing invocation.
void RunCases(const Args& line, const std::vector<ToolCase>& cases) {
    for (const ToolCase& c : cases) {
        ChildProcess tool(Join(line, c.args));
        SCOPED_TRACE(tool.Describe());
        EXPECT_TRUE(RunToEnd(tool).ExitedWith(c.status));
        if (c.outPart) {
            EXPECT_THAT(tool.Stdout(), HasSubstr(c.out));
        } else {
            EXPECT_EQ(tool.Stdout(), c.out);
        }
        if (c.err.empty()) {
            EXPECT_EQ(tool.Stderr(), "");
        } else {
            EXPECT_THAT(tool.Stderr(), HasSubstr(c.err));
        }
    }
}

// Address 7 is the server address the peers are started with.
const Args At7 = {"--address", "7"};

// What every peer serves: reads of the fill, writes read back, refusals and a broadcast.
std::vector<ToolCase> CommonCases() {
    // The cases run in order against one server, and later reads depend on earlier writes. Coils
    // 0-3 read 1 0 0 1; after coil 1 and coils 4-6 are written, coils 0-6 read 1 1 0 1 1 1 0.
    // Mask-writing register 4 (13, or 0x0D) gives (0x0D & 0xF2) | (0x25 & ~0xF2) = 5. The
    // broadcast at address 0 prints ok, and its effect shows in the read of register 30 that
    // follows. Reading 98 with count 5 runs past the 100 registers. Custom 0000007E asks for 126
    // registers, more than 125.
    return {
        {Join(At7, {"read-holding-registers", "0", "3"}), 0, "0 1\n1 4\n2 7\n", ""},
        {Join(At7, {"read-coils", "0", "4"}), 0, "0 1\n1 0\n2 0\n3 1\n", ""},
        {Join(At7, {"read-discrete-inputs", "9", "2"}), 0, "9 1\n10 0\n", ""},
        {Join(At7, {"read-input-registers", "0x62", "2"}), 0, "98 1098\n99 1099\n", ""},
        {Join(At7, {"write-coil", "1", "1"}), 0, "ok\n", ""},
        {Join(At7, {"write-coils", "4", "1", "1", "0"}), 0, "ok\n", ""},
        {Join(At7, {"read-coils", "0", "7"}), 0, "0 1\n1 1\n2 0\n3 1\n4 1\n5 1\n6 0\n", ""},
        {Join(At7, {"write-register", "5", "4242"}), 0, "ok\n", ""},
        {Join(At7, {"write-registers", "10", "0xFFFF", "0"}), 0, "ok\n", ""},
        {Join(At7, {"mask-write-register", "4", "0xF2", "0x25"}), 0, "ok\n", ""},
        {Join(At7, {"read-write-registers", "4", "2", "20", "9"}), 0, "4 5\n5 4242\n", ""},
        {Join(At7, {"read-holding-registers", "10", "2"}), 0, "10 65535\n11 0\n", ""},
        {Join(At7, {"read-holding-registers", "98", "5"}), 3, "",
         "exception 2: Illegal data address\n"},
        {Join(At7, {"custom", "3", "0000007E"}), 3, "", "exception 3: Illegal data value\n"},
        {Join(At7, {"custom", "3", "00 00 00 02"}), 0, "07 03 04 00 01 00 04\n", ""},
        {{"--address", "0", "write-register", "30", "77"}, 0, "ok\n", ""},
        {Join(At7, {"read-holding-registers", "30", "1"}), 0, "30 77\n", ""},
        {Join(At7, {"read-holding-registers", "0", "0"}), 64, "",
         "Register count must be between 1 and 125\n"},
        {Join(At7, {"write-coils", "0"}), 64, "",
         "Discrete i/o count must be between 1 and 1976\n"},
    };
}

class ToolAgainstPeer : public ::testing::TestWithParam<PeerLine> {};

// pymodbus peers get extra cases for functions only they serve. The server must still be running
// after every case, so no request may crash it.
TEST_P(ToolAgainstPeer, CommandsPrintTheirResultsAndExitWithTheOutcome) {
    PeerServer server(GetParam());
    std::vector<ToolCase> cases = CommonCases();
    if (GetParam().pymodbus) {
        const std::vector<ToolCase> more = {
            {Join(At7, {"read-exception-status"}), 0, "0 0\n1 0\n2 0\n3 0\n4 0\n5 0\n6 0\n7 0\n",
             ""},
            {Join(At7, {"diagnostics", "ReturnQueryData"}), 0, "ReturnQueryData 0\n", ""},
            {Join(At7, {"diagnostics", "returnbusmessagecount"}), 0, "ReturnBusMessageCount ", "",
             true},
            {Join(At7, {"diagnostics", "2"}), 0, "RestartCommsOptionAndClearEventLog 0\n", ""},
            {Join(At7, {"report-server-id"}), 0, "text QuelnetPeer-PYMODBUS-3.0.\n", "", true},
            {Join(At7, {"write-file-record", "4:1:5,6", "5:0:7"}), 0, "ok\n", ""},
            // pymodbus answers with no records at all.
            {Join(At7, {"read-file-record", "4:1:2"}), 5, "", "unmatched reply\n"},
        };
        cases.insert(cases.end(), more.begin(), more.end());
    } else {
        // Only a prefix of the libmodbus server's id text is checked.
        cases.push_back({Join(At7, {"report-server-id"}), 0, "text ..LMB", "", true});
    }
    RunCases(ToolLine(GetParam(), server.PathB()), cases);
    EXPECT_TRUE(server.Process().Running()) << server.Process().Describe();
}

// --count 5 prints five results followed by one summary line on stderr. --count 0 polls until a
// signal, and the run must still write its summary and exit with 130.
TEST_P(ToolAgainstPeer, RepeatedPollsEndWithASummary) {
    PeerServer server(GetParam());
    ChildProcess tool(
        Join(ToolLine(GetParam(), server.PathB()), {"--address", "7", "--count", "5", "--interval",
                                                    "10", "read-holding-registers", "1", "1"}));
    ASSERT_TRUE(RunToEnd(tool).ExitedWith(0)) << tool.Describe();
    EXPECT_EQ(tool.Stdout(), "1 4\n1 4\n1 4\n1 4\n1 4\n");
    EXPECT_THAT(tool.Stderr(),
                ContainsRegex("^ok 5 no-reply 0 exception 0 invalid-frame 0 unmatched 0; round "
                              "trip ms min [0-9.]+ median [0-9.]+ p99 [0-9.]+ max [0-9.]+\n$"));

    ChildProcess endless(
        Join(ToolLine(GetParam(), server.PathB()), {"--address", "7", "--count", "0", "--interval",
                                                    "20", "read-holding-registers", "1", "1"}));
    // Three results are awaited before terminating, so the summary counts real exchanges.
    ASSERT_TRUE(endless.WaitForStdout("1 4\n1 4\n1 4\n", std::chrono::seconds(10)))
        << endless.Describe();
    EXPECT_TRUE(endless.Terminate().ExitedWith(130))
        << "a run that a signal ends says so, after its summary\n"
        << endless.Describe();
    EXPECT_THAT(endless.Stderr(), ContainsRegex("^ok [0-9]+ no-reply 0 exception 0 "
                                                "invalid-frame 0 unmatched 0; round trip ms"));
}

INSTANTIATE_TEST_SUITE_P(Peers, ToolAgainstPeer,
                         ::testing::Values(AllPeerLines()[1], AllPeerLines()[3], AllPeerLines()[4]),
                         [](const auto& info) { return std::string(info.param.name); });

// With --timeout 100 and --retries 2 and a server that never answers, the run must end with status
// 2 and exactly "no reply".
TEST(ToolAgainstSilentPeer, NoReplyAfterEveryAttempt) {
    const PeerLine& line = AllPeerLines()[0];
    PeerServer server(line, {"--silent"});
    ChildProcess tool(
        Join(ToolLine(line, server.PathB()),
             {"--address", "7", "--timeout", "100", "--retries", "2", "read-coils", "0", "1"}));
    EXPECT_TRUE(RunToEnd(tool).ExitedWith(2)) << tool.Describe();
    EXPECT_EQ(tool.Stdout(), "");
    EXPECT_EQ(tool.Stderr(), "no reply\n");
}

// The replies no sound server sends, from a scripted end of a line.
TEST(ToolAgainstScriptedLine, BrokenRepliesHaveTheirOwnExitStatus) {
    PtyPair pty;
    LinePeer peer(pty.MasterFd());
    // Answers by the register asked for.
    peer.OnFrame([](const Bytes& frame, std::size_t) -> std::vector<Chunk> {
        // In an RTU read request the bytes are address, function, start high and start low, so
        // frame[3] is the start register, and it chooses which broken reply is sent.
        switch (frame[3]) {
        case 1: // a bad check
            // The last two bytes are not this frame's check, so the tool reports an invalid frame
            // with status 4.
            return {{Bytes{0x01, 0x03, 0x02, 0x00, 0x07, 0x00, 0x00}}};
        case 2: // another function
            // A function 4 reply to a function 3 query does not match, giving status 5.
            return {{Rtu(1, {0x04, 0x02, 0x00, 0x07})}};
        case 3: // fewer values than its byte count announces
            // The byte count announces 4 bytes but only 2 follow, while 2 registers were asked
            // for, giving status 5.
            return {{Rtu(1, {0x03, 0x04, 0x00, 0x07})}};
        default: // an exception code of no standard meaning
            // 0x83 is function 3 with the exception bit (0x80) set, and code 0x0B is 11, so the
            // expected output is "exception 11" with status 3.
            return {{Rtu(1, {0x83, 0x0B})}};
        }
    });
    RunCases(
        {peers::kModbusSerial, "--port", pty.SlavePath(), "--timeout", "200"},
        {
            {{"read-holding-registers", "1", "1"}, 4, "", "invalid frame\n"},
            {{"read-holding-registers", "2", "1"}, 5, "", "unmatched reply\n"},
            {{"read-holding-registers", "3", "2"}, 5, "", "unmatched reply\n"},
            {{"read-holding-registers", "4", "1"}, 3, "", "exception 11: Unknown exception code\n"},
        });
}

// 64 and 69 equal EX_USAGE and EX_UNAVAILABLE from sysexits.h.
TEST(ToolWithoutPeer, UsageAndPortErrors) {
    TempDir dir;
    // The path inside a fresh temporary directory is never created, so only the first case gets as
    // far as opening it; the others fail on usage first.
    const std::string missing = (dir.Path() / "no-such-port").string();
    RunCases(
        {peers::kModbusSerial},
        {
            {{"--port", missing, "read-coils", "0", "1"}, 69, "", "Could not open serial port"},
            {{"--port", missing, "no-such-command"}, 64, "", "unknown command no-such-command"},
            {{"read-coils", "0", "1"}, 64, "", "--port is required"},
            {{"--port", missing, "--parity", "space", "read-coils", "0", "1"},
             64,
             "",
             "--parity takes even|none|odd, not 'space'"},
            {{"--port", missing, "--retries", "0", "read-coils", "0", "1"},
             64,
             "",
             "--retries must be a number from 1 to 4294967295, not '0'"},
            {{"--port", missing, "--timeout", "0", "read-coils", "0", "1"},
             64,
             "",
             "--timeout must be a number from 1 to 4294967295, not '0'"},
            {{"--port", missing, "--address", "0", "read-coils", "0", "1"},
             64,
             "",
             "--address 0 (every server, none answers) is only for write commands"},
            {{"--port", missing, "--address", "0", "serve"},
             64,
             "",
             "--address of a server must be from 1 to 247, not 0"},
            {{"--port", missing, "--address", "248", "serve"},
             64,
             "",
             "--address of a server must be from 1 to 247, not 248"},
            {{"--port", missing, "--mode", std::string("rt\x01u", 4), "read-coils", "0", "1"},
             64,
             "",
             "--mode takes ascii|rtu, not 'rt\\x01u'"},
        });
}

// A map that cannot be read, or whose text is no map, is refused before anything is served,
// and the message shows the offending text short and printable.
TEST(ToolWithoutPeer, MapErrors) {
    TempDir dir;
    PtyPair pty;
    const std::string binary = (dir.Path() / "binary.map").string();
    {
        std::ofstream out(binary, std::ios::binary);
        out << "coil 1 1\n"
            << std::string("\x01\x02\xff", 3) << std::string(100000, 'z') << " 2 1\n";
    }
    // A directory, a missing file and a file with unprintable text on its second line are each
    // refused with status 64.
    RunCases({peers::kModbusSerial, "--port", pty.SlavePath(), "serve", "--map"},
             {
                 {{dir.Path().string()}, 64, "", "cannot read the map file"},
                 {{(dir.Path() / "missing.map").string()}, 64, "", "cannot read the map file"},
                 {{binary}, 64, "", "binary.map:2: unknown kind '\\x01\\x02\\xFFzzzz"},
             });
    // The binary map is run once more to measure stderr, because its 100000 'z' characters must
    // not be echoed in full.
    ChildProcess tool({peers::kModbusSerial, "--port", pty.SlavePath(), "serve", "--map", binary});
    RunToEnd(tool);
    EXPECT_LT(tool.Stderr().size(), 300u) << "the offending text is cut short";
}

TEST(ToolWithoutPeer, HelpNamesTheMapKindsAndTheSilentIntervalUnits) {
    ChildProcess tool({peers::kModbusSerial, "--help"});
    ASSERT_TRUE(RunToEnd(tool).ExitedWith(0));
    EXPECT_THAT(tool.Stdout(), HasSubstr("coil|discrete-input|holding-register|input-register"));
    EXPECT_THAT(tool.Stdout(), HasSubstr("character times in RTU mode"));
    EXPECT_THAT(tool.Stdout(), HasSubstr("milliseconds between characters in ASCII mode (1000)"));
    EXPECT_THAT(tool.Stdout(), HasSubstr("--frame-end silence|predicted"));
}

TEST(ToolWithoutPeer, HelpListsEveryCommand) {
    ChildProcess tool({peers::kModbusSerial, "--help"});
    ASSERT_TRUE(RunToEnd(tool).ExitedWith(0));
    // Each command must appear on its own line, indented two spaces.
    for (const char* command :
         {"read-coils START COUNT", "read-discrete-inputs START COUNT",
          "read-holding-registers START COUNT", "read-input-registers START COUNT",
          "write-coil ADDR 0|1", "write-register ADDR VALUE", "write-coils START BIT...",
          "write-registers START VALUE...", "mask-write-register ADDR AND OR",
          "read-write-registers READSTART READCOUNT WRITESTART VALUE...", "read-exception-status",
          "diagnostics ACTION", "report-server-id", "read-file-record FILE:START:COUNT...",
          "write-file-record FILE:START:VALUE[,VALUE...]...",
          "custom FUNCTION [HEXBYTES] [--promiscuous]"}) {
        EXPECT_THAT(tool.Stdout(), HasSubstr(std::string("  ") + command + "\n")) << command;
    }
}

// A signal during a long exchange (here 5 attempts of 3 s at a silent server) ends the run at
// once, with its summary, and says it was interrupted.
TEST(ToolWithoutPeer, ASignalEndsALongExchangeAtOnceWithItsSummary) {
    PtyPair pty;
    LinePeer silent(pty.MasterFd());
    // Both a single exchange (count 1) and an endless poll (count 0) must stop promptly on SIGINT.
    for (const char* count : {"1", "0"}) {
        SCOPED_TRACE(count);
        // Frames from the previous iteration are cleared so they cannot satisfy the wait below.
        silent.ClearReceived();
        ChildProcess tool({peers::kModbusSerial, "--port", pty.SlavePath(), "--timeout", "3000",
                           "--retries", "5", "--count", count, "read-holding-registers", "0", "1"});
        // The signal is sent only once the query has reached the line, so it lands during the 3 s
        // wait.
        ASSERT_TRUE(silent.WaitForFrames(1, Millis{10000})) << tool.Describe();
        const auto signalled = Clock::now();
        tool.Signal(SIGINT);
        const auto status = tool.WaitExit(Millis{10000});
        ASSERT_TRUE(status.has_value()) << tool.Describe();
        // Stopping within 2.5 s shows that the run did not wait out its 3 s timeout.
        EXPECT_LT(Clock::now() - signalled, Millis{2500}) << "the exchange held the close up";
        // 130 is 128 plus SIGINT's signal number (2).
        EXPECT_TRUE(status->ExitedWith(130)) << tool.Describe();
        if (std::string(count) == "0") {
            EXPECT_THAT(tool.Stderr(), HasSubstr("ok 0 no-reply 0 exception 0 invalid-frame 0 "
                                                 "unmatched 0; no round trips\n"));
        }
    }
}

} // namespace
} // namespace quelnet::test
