// gauge-sim read by libmodbus's client: the 18 registers decode to the configured gauge, the
// keys written to register 100 show in the next read, and the map refuses everything else.

#include "peer_programs.h"
#include "testkit/child_process.h"
#include "testkit/socat_link.h"
#include "testkit/temp_dir.h"

#include <bit>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quelnet::test {
namespace {

using namespace std::chrono_literals;

// Every wait for a child process to start or to end uses this limit.
constexpr Millis kTimeout = 30s;

// The gauge's poll as the application reads it, through libmodbus at the gauge's line settings.
struct Poll {
    // Holding registers 0-17, in address order.
    std::vector<std::uint16_t> registers;

    // Joins two registers into one float, with the first as the high half. Registers 0x4148 and
    // 0x0000 give 12.5. Using at means an index past the end throws.
    double Float(std::size_t first) const {
        return std::bit_cast<float>(static_cast<std::uint32_t>(registers.at(first)) << 16 |
                                    registers.at(first + 1));
    }
};

Args Client(const std::string& device) {
    return {peers::kLibmodbusClient, "--device", device, "--baud", "9600", "--parity", "N"};
}

// Parses the client's "ADDRESS VALUE" lines and expects addresses 0, 1, 2 and so on in order. The
// resize to 18 keeps Float's indices in range after a short read, whose failure has already been
// recorded.
Poll ReadGauge(const std::string& device) {
    ChildProcess client(Join(Client(device), {"read-holding", "0", "18"}));
    const auto status = client.WaitExit(kTimeout);
    EXPECT_TRUE(status && status->ExitedWith(0)) << client.Describe();
    Poll poll;
    std::istringstream lines(client.Stdout());
    unsigned address = 0, value = 0;
    while (lines >> address >> value) {
        EXPECT_EQ(address, poll.registers.size());
        poll.registers.push_back(static_cast<std::uint16_t>(value));
    }
    EXPECT_EQ(poll.registers.size(), 18u) << client.Describe();
    poll.registers.resize(18);
    return poll;
}

int PressKey(const std::string& device, int key) {
    // Writes the key code to register 100. Returns the client's exit code, or -1 if the client did
    // not end within the limit.
    ChildProcess client(Join(Client(device), {"write-register", "100", std::to_string(key)}));
    const auto status = client.WaitExit(kTimeout);
    EXPECT_TRUE(status.has_value()) << client.Describe();
    return status ? status->code : -1;
}

// Runs gauge-sim on a pseudo-terminal linked at a path in a temporary directory, and waits for it
// to print "ready".
class GaugeSim {
public:
    explicit GaugeSim(const Args& options) {
        // Built in the body because it needs link_, which is set up only after dir_.
        sim_ = std::make_unique<ChildProcess>(Join({peers::kGaugeSim, "--pty", link_}, options));
        if (!sim_->WaitForStdout("ready", kTimeout)) {
            ADD_FAILURE() << "gauge-sim did not start\n" << sim_->Describe();
        }
    }

    const std::string& Link() const { return link_; }
    ChildProcess& Process() { return *sim_; }

private:
    // Declared before link_, which is built from its path. It is therefore created first and
    // destroyed after the simulator has stopped.
    TempDir dir_;
    std::string link_ = (dir_.Path() / "gauge").string();
    std::unique_ptr<ChildProcess> sim_;
};

TEST(GaugeSimPeerTest, RegistersDecodeToTheConfiguredGaugeAndKeysShowInTheNextRead) {
    GaugeSim sim({"--variant", "spring", "--capacity", "9", "--unit", "2", "--upper", "30",
                  "--lower", "-10", "--min-peak", "0.5", "--gravity", "9.81", "--reading", "12.5"});
    Poll poll = ReadGauge(sim.Link());
    EXPECT_EQ(poll.Float(0), 12.5);
    EXPECT_EQ(poll.Float(2), 30.0);
    EXPECT_EQ(poll.Float(4), -10.0);
    // Registers 6-7 read 0 until the Memo key below, after which they hold the current reading of
    // 12.5.
    EXPECT_EQ(poll.Float(6), 0.0);
    // Neither 0.5 nor 9.81 has an exact float form, so these compare to float precision. 12.5, 30
    // and -10 are exact and use EXPECT_EQ.
    EXPECT_FLOAT_EQ(poll.Float(8), 0.5);
    EXPECT_FLOAT_EQ(poll.Float(10), 9.81f);
    EXPECT_EQ(poll.registers[12], 9);
    EXPECT_EQ(poll.registers[13], 2);
    for (std::size_t i = 14; i < 18; ++i) {
        EXPECT_EQ(poll.registers[i], 0);
    }

    EXPECT_EQ(PressKey(sim.Link(), 5), 0) << "Memo";
    EXPECT_EQ(ReadGauge(sim.Link()).Float(6), 12.5);

    EXPECT_EQ(PressKey(sim.Link(), 4), 0) << "Unit: kgf to lbf";
    poll = ReadGauge(sim.Link());
    EXPECT_EQ(poll.registers[13], 3);
    // One kgf is the configured gravity in newtons, and one lbf is 4.4482216152605 N, so a kgf
    // value times this ratio gives the lbf value.
    const double lbfPerKgf = 9.81 / 4.4482216152605;
    EXPECT_NEAR(poll.Float(0), 12.5 * lbfPerKgf, 1e-4);
    EXPECT_NEAR(poll.Float(2), 30.0 * lbfPerKgf, 1e-4);
    EXPECT_NEAR(poll.Float(6), 12.5 * lbfPerKgf, 1e-4);

    EXPECT_EQ(PressKey(sim.Link(), 8), 0) << "Zero";
    EXPECT_EQ(ReadGauge(sim.Link()).Float(0), 0.0);
    EXPECT_EQ(PressKey(sim.Link(), 1), 0) << "a key without action is accepted";

    // Waits for the last key's line first. When stdout is then read, the three earlier lines are
    // already in it.
    EXPECT_TRUE(sim.Process().WaitForStdout("key 1: no action\n", kTimeout));
    const std::string out = sim.Process().Stdout();
    EXPECT_NE(out.find("key 5 (Memo)"), std::string::npos) << out;
    EXPECT_NE(out.find("key 4 (Unit): unit index 2 -> 3"), std::string::npos) << out;
    EXPECT_NE(out.find("key 8 (Zero)"), std::string::npos) << out;
}

TEST(GaugeSimPeerTest, RefusesWhatTheGaugeDoesNotHave) {
    GaugeSim sim({"--reading", "1"});
    struct Case {
        Args command;
        std::string exception;
    };
    // Registers 17-18 cross the end of the 18-register map, and register 100 can be written but
    // not read. Register 3 cannot be written. Input registers and coils are not served at all,
    // which gives the standard exception code 1.
    const std::vector<Case> cases = {
        {{"read-holding", "17", "2"}, "exception 2 "},
        {{"read-holding", "100", "1"}, "exception 2 "},
        {{"write-register", "3", "1"}, "exception 2 "},
        {{"read-input", "0", "1"}, "exception 1 "},
        {{"read-coils", "0", "1"}, "exception 1 "},
    };
    for (const Case& c : cases) {
        ChildProcess client(Join(Client(sim.Link()), c.command));
        const auto status = client.WaitExit(kTimeout);
        EXPECT_TRUE(status && status->ExitedWith(3)) << client.Describe();
        // Compares the printed prefix including its trailing space, so "exception 2 " cannot match
        // "exception 20".
        EXPECT_EQ(client.Stdout().substr(0, c.exception.size()), c.exception) << client.Describe();
    }
}

TEST(GaugeSimPeerTest, TheLiveReadingMovesWithinPlausibleBounds) {
    // The reading is checked only against looser bounds, -1 to 23. It must also differ between the
    // first and the last of eight polls taken 250 ms apart.
    GaugeSim sim({"--upper", "20", "--lower", "10"});
    std::vector<double> readings;
    for (int i = 0; i < 8; ++i) {
        const Poll poll = ReadGauge(sim.Link());
        EXPECT_EQ(poll.Float(2), 20.0);
        readings.push_back(poll.Float(0));
        std::this_thread::sleep_for(250ms);
    }
    for (const double reading : readings) {
        EXPECT_GT(reading, -1.0);
        EXPECT_LT(reading, 23.0);
    }
    EXPECT_NE(readings.front(), readings.back()) << "the reading is alive";
}

TEST(GaugeSimPeerTest, ServesASerialPortAndLeavesNoLinkBehind) {
    SocatLink link;
    ChildProcess sim({peers::kGaugeSim, "--port", link.PathA(), "--reading", "7.25"});
    ASSERT_TRUE(sim.WaitForStdout("ready", kTimeout)) << sim.Describe();
    EXPECT_EQ(ReadGauge(link.PathB()).Float(0), 7.25);
    // With --port the simulator serves an existing device, the socat end, and ends with status 0
    // when terminated.
    EXPECT_TRUE(sim.Terminate().ExitedWith(0)) << sim.Describe();

    std::string path;
    {
        GaugeSim pty({"--reading", "1"});
        path = pty.Link();
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_TRUE(pty.Process().Terminate().ExitedWith(0)) << pty.Process().Describe();
        // symlink_status does not follow the link, so this checks that the link itself is gone,
        // not its target.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    }
}

// A second simulator on the same link would take it over and, when it stops, remove it under
// the first one's clients.
TEST(GaugeSimPeerTest, ALinkInUseIsRefusedAndTheFirstSimulatorKeepsServing) {
    GaugeSim first({"--reading", "3"});
    ChildProcess second({peers::kGaugeSim, "--pty", first.Link(), "--reading", "4"});
    const auto status = second.WaitExit(kTimeout);
    ASSERT_TRUE(status.has_value()) << second.Describe();
    // The second simulator must end on its own with status 69 and name the link in use. The first
    // one then still answers.
    EXPECT_TRUE(status->ExitedWith(69)) << second.Describe();
    EXPECT_NE(second.Stderr().find(first.Link() + " is in use by another simulated gauge"),
              std::string::npos)
        << second.Describe();
    EXPECT_EQ(ReadGauge(first.Link()).Float(0), 3.0);
}

TEST(GaugeSimPeerTest, AnswersWithThePredictedFrameEnd) {
    GaugeSim sim({"--frame-end", "predicted", "--reading", "2.5"});
    // The libmodbus client still reads and writes when the simulator ends its frames by
    // prediction.
    EXPECT_EQ(ReadGauge(sim.Link()).Float(0), 2.5);
    EXPECT_EQ(PressKey(sim.Link(), 8), 0) << "Zero";
}

TEST(GaugeSimPeerTest, SighupEndsItLikeSigtermAndRemovesItsLink) {
    GaugeSim sim({"--reading", "1"});
    sim.Process().Signal(SIGHUP);
    const auto status = sim.Process().WaitExit(kTimeout);
    ASSERT_TRUE(status.has_value()) << sim.Process().Describe();
    EXPECT_TRUE(status->ExitedWith(0)) << sim.Process().Describe();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sim.Link())));
    // The lock file beside the link must be gone too.
    EXPECT_FALSE(std::filesystem::exists(sim.Link() + ".lock"));
}

// A polling client whose simulator goes away stops with the lost line, instead of polling a
// dead line for ever as fast as it can.
TEST(GaugeSimPeerTest, APollingClientStopsWhenTheLineIsLost) {
    GaugeSim sim({"--reading", "1"});
    // Polls registers 0-17 with a 100 ms timeout. The test needs it to keep polling until the line
    // goes.
    ChildProcess client({peers::kModbusSerial, "--port", sim.Link(), "--baud", "9600", "--parity",
                         "none", "--timeout", "100", "--count", "0", "--interval", "0",
                         "read-holding-registers", "0", "18"});
    // "17 0\n" is the last line of one poll's output, so at least one whole poll succeeded before
    // the kill.
    ASSERT_TRUE(client.WaitForStdout("17 0\n", kTimeout)) << client.Describe();
    // SIGKILL cannot be caught, so the simulator ends without any cleanup and the client's line
    // simply disappears.
    sim.Process().Signal(SIGKILL);
    const auto status = client.WaitExit(kTimeout);
    ASSERT_TRUE(status.has_value()) << "still polling a lost line";
    EXPECT_TRUE(status->ExitedWith(69)) << client.Describe();
    EXPECT_NE(client.Stderr().find(sim.Link() + ": the line was lost"), std::string::npos)
        << client.Describe();
}

} // namespace
} // namespace quelnet::test
