// `modbus-serial serve` answering independent clients (libmodbus, pymodbus, mbpoll) over socat
// links: values of all four tables, writes that stick, exception codes 1, 2 and 3, broadcasts,
// bad map files and a garbage flood.

#include "peer_programs.h"
#include "testkit/child_process.h"
#include "testkit/pty_pair.h"
#include "testkit/socat_link.h"
#include "testkit/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quelnet::test {
namespace {

using namespace std::chrono_literals;

constexpr Millis kStartTimeout = 30s;
constexpr Millis kRunTimeout = 30s;

// Parity is spelled two ways because modbus-serial and mbpoll take a word ("none", "even") while
// the peer clients take a letter.
struct LineSetting {
    const char* name;
    int baud;
    const char* parity; // as modbus-serial and mbpoll write it
    const char* letter; // as the peer clients write it
};
// name becomes the test suffix through PrintTo and the name lambdas.
const LineSetting k9600N1{"9600_8N1", 9600, "none", "N"};
const LineSetting k19200E1{"19200_8E1", 19200, "even", "E"};
// pyserial cannot reopen a pseudo-terminal that was set to even parity.
const LineSetting k19200N1{"19200_8N1", 19200, "none", "N"};

// The map served: the peers' own fill on a few items of each table, and one far register.
std::string MapText() {
    // Coils 0..15 are 1 where i%3==0, discrete inputs 0..15 are i%2, holding 0..9 are i*3+1 and
    // input 0..9 are 1000+i; every address not listed is outside the map.
    std::string text = "# served by the peer tests\n";
    for (int i = 0; i < 16; ++i) {
        text += "coil " + std::to_string(i) + " " + (i % 3 == 0 ? "1" : "0") + "\n";
        text += "discrete-input " + std::to_string(i) + " " + std::to_string(i % 2) + "\n";
    }
    for (int i = 0; i < 10; ++i) {
        // The trailing "# i * 3 + 1" also puts an end-of-line comment in front of the map parser.
        text += "holding-register " + std::to_string(i) + " " + std::to_string(i * 3 + 1) +
                "   # i * 3 + 1\n";
        text += "input-register " + std::to_string(i) + " " + std::to_string(1000 + i) + "\n";
    }
    // Register 500 is written in hex and read back as 48879; holding 10..499 stay unlisted.
    return text + "\nholding-register 500 0xBEEF\n";
}

// A map file and `modbus-serial serve` on one end of a socat link, as servers 1 and 2.
class ServeFixture {
public:
    // Members are built in declaration order (dir_, link_, serve_), so the directory and link
    // exist before this body runs; destruction runs the other way, ending serve before the link
    // and the directory go.
    ServeFixture(const LineSetting& line, const char* mode, const char* frameEnd = "silence") {
        const std::string map = (dir_.Path() / "map.txt").string();
        // The temporary ofstream is flushed and closed at the end of this statement, before serve
        // reads the file.
        std::ofstream(map) << MapText();
        // --address is given twice, so one process serves units 1 and 2; startup is seen as
        // "serving as 1 2" on standard error.
        serve_ = std::make_unique<ChildProcess>(
            Args{peers::kModbusSerial, "--port", link_.PathA(), "--baud", std::to_string(line.baud),
                 "--parity", line.parity, "--mode", mode, "--frame-end", frameEnd, "--address", "1",
                 "--address", "2", "serve", "--map", map});
        if (!serve_->WaitForStderr("serving as 1 2\n", kStartTimeout)) {
            ADD_FAILURE() << "serve did not start\n" << serve_->Describe();
        }
    }

    const std::string& ClientEnd() const { return link_.PathB(); }
    ChildProcess& Serve() { return *serve_; }

private:
    // Declaration order is relied on by the constructor and by teardown.
    TempDir dir_;
    SocatLink link_;
    std::unique_ptr<ChildProcess> serve_;
};

ExitStatus RunToEnd(ChildProcess& program) {
    const auto status = program.WaitExit(kRunTimeout);
    EXPECT_TRUE(status.has_value()) << program.Describe();
    return status.value_or(ExitStatus{});
}

// A client with the command line of the peer clients.
struct PeerClient {
    const char* name;
    // The builder takes the unit address, so each step can address unit 1, unit 2 or broadcast 0
    // on the same line.
    Args (*argv)(const std::string& device, const LineSetting& line, int address);
    LineSetting line;
    const char* mode; // of the server: rtu or ascii
    // "predicted" is passed only by the two *Predicted cases; the rest take the default.
    const char* frameEnd = "silence";
};

void PrintTo(const PeerClient& client, std::ostream* out) {
    *out << client.name;
}

Args LineArgs(const std::string& device, const LineSetting& line, int address) {
    return {"--device", device,      "--baud",    std::to_string(line.baud),
            "--parity", line.letter, "--address", std::to_string(address)};
}
Args Libmodbus(const std::string& device, const LineSetting& line, int address) {
    // A 500 ms limit keeps the broadcast step short: it gets no reply and the client exits 2 once
    // the limit passes.
    return Join({peers::kLibmodbusClient, "--timeout-ms", "500"}, LineArgs(device, line, address));
}
Args PymodbusRtu(const std::string& device, const LineSetting& line, int address) {
    return Join({peers::kPython, peers::kPymodbusClient, "--framer", "rtu"},
                LineArgs(device, line, address));
}
Args PymodbusAscii(const std::string& device, const LineSetting& line, int address) {
    return Join({peers::kPython, peers::kPymodbusClient, "--framer", "ascii"},
                LineArgs(device, line, address));
}

class ServePeerTest : public ::testing::TestWithParam<PeerClient> {};

TEST_P(ServePeerTest, ServesTheMapToAnIndependentClient) {
    const PeerClient& client = GetParam();
    ServeFixture fixture(client.line, client.mode, client.frameEnd);

    struct Step {
        Args command;
        int exitCode;
        std::string output; // the start of its standard output
        // Unit 1 unless a step names 2 or 0.
        int address = 1;
    };
    // After the writes, holding 4..7 read 13, 4242, 7, 8 and coils 0..6 read 1 (fill), 1
    // (written), 0, 1, 1, 0, 1. Holding 8..12, coils 14..17, register 100 and coils 15..16 each
    // reach an unlisted address, giving exception 2; a count of 0 gives exception 3 and
    // mask-write-register gives exception 1. The last step reads unit 2 after the broadcast,
    // showing the broadcast reached it.
    const std::vector<Step> steps = {
        {{"read-holding", "0", "3"}, 0, "0 1\n1 4\n2 7\n"},
        {{"read-input", "8", "2"}, 0, "8 1008\n9 1009\n"},
        {{"read-coils", "0", "4"}, 0, "0 1\n1 0\n2 0\n3 1\n"},
        {{"read-discrete", "9", "2"}, 0, "9 1\n10 0\n"},
        {{"read-holding", "500", "1"}, 0, "500 48879\n"},
        {{"write-register", "5", "4242"}, 0, ""},
        {{"write-registers", "6", "7", "8"}, 0, ""},
        {{"write-coil", "1", "1"}, 0, ""},
        {{"write-coils", "4", "1", "0", "1"}, 0, ""},
        {{"read-holding", "4", "4"}, 0, "4 13\n5 4242\n6 7\n7 8\n"},
        {{"read-coils", "0", "7"}, 0, "0 1\n1 1\n2 0\n3 1\n4 1\n5 0\n6 1\n"},
        {{"read-holding", "4", "1"}, 0, "4 13\n", 2},
        {{"read-holding", "8", "5"}, 3, "exception 2 "},
        {{"read-coils", "14", "4"}, 3, "exception 2 "},
        {{"write-register", "100", "1"}, 3, "exception 2 "},
        {{"write-coils", "15", "1", "1"}, 3, "exception 2 "},
        {{"read-holding", "0", "0"}, 3, "exception 3 "},
        {{"mask-write-register", "1", "2", "3"}, 3, "exception 1 "},
        // A broadcast gets no reply: the client waits for one in vain.
        {{"write-register", "3", "99"}, 2, "", 0},
        {{"read-holding", "3", "1"}, 0, "3 99\n", 2},
    };
    for (const Step& step : steps) {
        ChildProcess run(
            Join(client.argv(fixture.ClientEnd(), client.line, step.address), step.command));
        const ExitStatus status = RunToEnd(run);
        EXPECT_TRUE(status.ExitedWith(step.exitCode)) << run.Describe();
        EXPECT_EQ(run.Stdout().substr(0, step.output.size()), step.output) << run.Describe();
    }
    ChildProcess& serve = fixture.Serve();
    // Serve must still run after all exceptions and the broadcast.
    EXPECT_TRUE(serve.Running()) << serve.Describe();
    // Serve logs one line per query as unit, function code and outcome; the broadcast is logged
    // once for each of units 1 and 2, and function 22 is mask-write-register.
    for (const char* line :
         {"1 3 ok\n", "2 3 ok\n", "1 16 ok\n", "1 3 exception 2\n", "1 3 exception 3\n",
          "1 22 exception 1\n", "1 6 broadcast\n", "2 6 broadcast\n"}) {
        EXPECT_NE(serve.Stdout().find(line), std::string::npos) << line << serve.Describe();
    }
}

// The predicted frame end is checked with libmodbus at even parity and with pymodbus RTU; pymodbus
// ASCII stays at 19200 without parity.
INSTANTIATE_TEST_SUITE_P(
    Peers, ServePeerTest,
    ::testing::Values(PeerClient{"Libmodbus9600N1", Libmodbus, k9600N1, "rtu"},
                      PeerClient{"Libmodbus19200E1", Libmodbus, k19200E1, "rtu"},
                      PeerClient{"PymodbusRtu", PymodbusRtu, k9600N1, "rtu"},
                      PeerClient{"PymodbusAscii", PymodbusAscii, k19200N1, "ascii"},
                      PeerClient{"Libmodbus19200E1Predicted", Libmodbus, k19200E1, "rtu",
                                 "predicted"},
                      PeerClient{"PymodbusRtuPredicted", PymodbusRtu, k9600N1, "rtu", "predicted"}),
    [](const auto& info) { return std::string(info.param.name); });

class ServeMbpollTest : public ::testing::TestWithParam<LineSetting> {};

void PrintTo(const LineSetting& line, std::ostream* out) {
    *out << line.name;
}

TEST_P(ServeMbpollTest, ServesTheMapToMbpoll) {
    const LineSetting& line = GetParam();
    ServeFixture fixture(line, "rtu");
    // mbpoll takes parity as a word, hence line.parity; the device path and any values are
    // appended per step.
    const Args base = {peers::kMbpoll, "-m",        "rtu", "-1",
                       "-a",           "1",         "-b",  std::to_string(line.baud),
                       "-P",           line.parity, "-0"};

    struct Step {
        Args arguments; // type and reference, before the device
        Args values;    // to write, after the device
        int exitCode;
        std::string text; // in its output, standard or error
    };
    // Without -c a write step writes the values given after the device: two registers from 5, then
    // coil 1. Holding 8..12 reaches unlisted 10 and 11, so mbpoll exits 1; -u asks for a function
    // serve answers with illegal function.
    const std::vector<Step> steps = {
        {{"-t", "4", "-r", "0", "-c", "3"}, {}, 0, "[0]: \t1\n[1]: \t4\n[2]: \t7\n"},
        {{"-t", "3", "-r", "8", "-c", "2"}, {}, 0, "[8]: \t1008\n[9]: \t1009\n"},
        {{"-t", "0", "-r", "0", "-c", "4"}, {}, 0, "[0]: \t1\n[1]: \t0\n[2]: \t0\n[3]: \t1\n"},
        {{"-t", "1", "-r", "9", "-c", "2"}, {}, 0, "[9]: \t1\n[10]: \t0\n"},
        {{"-t", "4", "-r", "5"}, {"4242", "4243"}, 0, "Written 2 references"},
        {{"-t", "0", "-r", "1"}, {"1"}, 0, "Written 1 references"},
        {{"-t", "4", "-r", "4", "-c", "3"}, {}, 0, "[4]: \t13\n[5]: \t4242\n[6]: \t4243\n"},
        {{"-t", "0", "-r", "0", "-c", "2"}, {}, 0, "[0]: \t1\n[1]: \t1\n"},
        {{"-t", "4", "-r", "8", "-c", "5"}, {}, 1, "Illegal data address"},
        // mbpoll reports this failure, but with exit status 0.
        {{"-u"}, {}, 0, "Report slave ID failed(-1): Illegal function"},
    };
    for (const Step& step : steps) {
        // The order is base, type and reference, device, then values, as mbpoll expects values
        // after the device.
        ChildProcess run(
            Join(Join(Join(base, step.arguments), {fixture.ClientEnd()}), step.values));
        const ExitStatus status = RunToEnd(run);
        EXPECT_TRUE(status.ExitedWith(step.exitCode)) << run.Describe();
        // Standard output and standard error are searched together, since a message may land in
        // either.
        EXPECT_NE((run.Stdout() + run.Stderr()).find(step.text), std::string::npos)
            << step.text << run.Describe();
    }
}

// Only two settings: no mbpoll run at 19200 without parity.
INSTANTIATE_TEST_SUITE_P(Peers, ServeMbpollTest, ::testing::Values(k9600N1, k19200E1),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServeTest, AGarbageFloodDoesNotStopTheServer) {
    ServeFixture fixture(k19200E1, "rtu");
    {
        // The fd lives only in this block, so the client end is closed before the libmodbus client
        // opens it.
        const UniqueFd line = OpenLine(fixture.ClientEnd());
        // A fixed seed gives the same 20000 bytes on every run.
        std::mt19937 random(11);
        std::vector<std::uint8_t> garbage(20000);
        for (std::uint8_t& b : garbage) {
            b = static_cast<std::uint8_t>(random());
        }
        std::size_t written = 0;
        // write may take only part of the buffer, so the loop resumes at the first unwritten byte;
        // a failed or zero write stops the test.
        while (written < garbage.size()) {
            const ssize_t n = write(line.Get(), garbage.data() + written, garbage.size() - written);
            ASSERT_GT(n, 0);
            written += static_cast<std::size_t>(n);
        }
        // Waits until all garbage has left the fd before closing it.
        tcdrain(line.Get());
    }
    // A pause between the end of the flood and the client's query.
    std::this_thread::sleep_for(200ms);
    ChildProcess client(
        Join(Libmodbus(fixture.ClientEnd(), k19200E1, 1), {"read-holding", "0", "2"}));
    EXPECT_TRUE(RunToEnd(client).ExitedWith(0)) << client.Describe();
    // Compared whole: holding 0 and 1 hold 1 and 4 from the fill.
    EXPECT_EQ(client.Stdout(), "0 1\n1 4\n");
}

TEST(ServeTest, ServeAndMonitorEndWhenTheLineGoesAway) {
    const std::vector<std::pair<const char*, const char*>> commands = {{"serve", "serving"},
                                                                       {"monitor", "monitoring"}};
    // started is only the start of the message each tool writes to standard error once it runs.
    for (const auto& [command, started] : commands) {
        SCOPED_TRACE(command);
        PtyPair pty;
        ChildProcess tool({peers::kModbusSerial, "--port", pty.SlavePath(), command});
        ASSERT_TRUE(tool.WaitForStderr(started, kStartTimeout)) << tool.Describe();
        // Closing the pty master takes the line away from the tool on the slave end.
        pty.CloseMaster();
        const auto status = tool.WaitExit(kRunTimeout);
        // status holds no value on a timeout, so it is tested before ExitedWith(69).
        EXPECT_TRUE(status && status->ExitedWith(69)) << tool.Describe();
    }
}

TEST(ServeTest, ABadMapFileIsAUsageError) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unknown kind", "coil 1 1\nregister 2 3\n", "map.txt:2: unknown kind 'register'"},
        {"missing value", "# nothing yet\n\nholding-register 7\n", "map.txt:3: expected"},
        {"bit value", "coil 1 2\n", "map.txt:1: value must be a number from 0 to 1"},
        {"register value", "input-register 1 65536\n", "map.txt:1: value must be"},
        {"address", "coil 65536 1\n", "map.txt:1: address must be"},
        {"twice", "coil 4 1\ncoil 4 0\n", "map.txt:2: coil 4 is listed twice"},
    };
    // One pseudo-terminal is shared by every run; each expected run ends with status 64.
    PtyPair pty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name each time, rewritten per case, so every message names map.txt.
        const std::string map = (dir.Path() / "map.txt").string();
        std::ofstream(map) << c.text;
        ChildProcess serve(
            {peers::kModbusSerial, "--port", pty.SlavePath(), "serve", "--map", map});
        EXPECT_TRUE(RunToEnd(serve).ExitedWith(64)) << serve.Describe();
        EXPECT_NE(serve.Stderr().find(c.message), std::string::npos) << serve.Describe();
    }
    ChildProcess missing({peers::kModbusSerial, "--port", pty.SlavePath(), "serve", "--map",
                          (dir.Path() / "none.txt").string()});
    EXPECT_TRUE(RunToEnd(missing).ExitedWith(64)) << missing.Describe();
    ChildProcess badAddress(
        {peers::kModbusSerial, "--port", pty.SlavePath(), "--address", "248", "serve"});
    EXPECT_TRUE(RunToEnd(badAddress).ExitedWith(64)) << badAddress.Describe();
}

} // namespace
} // namespace quelnet::test
