#pragma once
// The independent servers that the engine's client and modbus-serial are proved against: how
// each is started on one end of a socat link, and how the other end is set up to match.
//
// Every peer server serves address 7 with the documented fill at 0-99 of each table:
//   coils[i] = (i % 3 == 0), discrete inputs[i] = i % 2,
//   holding registers[i] = i * 3 + 1, input registers[i] = 1000 + i.

#include "peer_programs.h"
#include "quelnet/modbus_types.h"
#include "testkit/child_process.h"
#include "testkit/socat_link.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quelnet::test {

inline constexpr std::uint8_t kPeerAddress = 7;
inline constexpr std::uint16_t kTableSize = 100;

inline bool FillCoil(int i) {
    return i % 3 == 0;
}
inline bool FillInput(int i) {
    return i % 2 != 0;
}
inline std::uint16_t FillHolding(int i) {
    return static_cast<std::uint16_t>(i * 3 + 1);
}
inline std::uint16_t FillInputRegister(int i) {
    return static_cast<std::uint16_t>(1000 + i);
}

struct PeerLine {
    const char* name;
    bool pymodbus; // else libmodbus, which frames RTU only
    TTransmissionMode mode;
    std::uint32_t baud;
    TParityScheme parity;           // pymodbus cannot set parity on a pseudo-terminal: none
    TFrameEnd frameEnd = feSilence; // of our side
};

inline void PrintTo(const PeerLine& line, std::ostream* out) {
    *out << line.name;
}

inline const std::vector<PeerLine>& AllPeerLines() {
    static const std::vector<PeerLine> lines = {
        {"Libmodbus9600N", false, tmRTU, 9600, psNone},
        {"Libmodbus19200E", false, tmRTU, 19200, psEven},
        {"PymodbusRtu", true, tmRTU, 19200, psNone},
        {"PymodbusAscii", true, tmASCII, 19200, psNone},
        {"Libmodbus9600NPredicted", false, tmRTU, 9600, psNone, fePredicted},
        {"PymodbusRtuPredicted", true, tmRTU, 19200, psNone, fePredicted},
    };
    return lines;
}

inline std::string ParityLetter(TParityScheme parity) {
    return parity == psNone ? "N" : parity == psEven ? "E" : "O";
}

inline Args LineOptions(const PeerLine& line, const std::string& device) {
    return {"--device",  device,
            "--baud",    std::to_string(line.baud),
            "--parity",  ParityLetter(line.parity),
            "--address", std::to_string(kPeerAddress)};
}

inline Args ServerArgs(const PeerLine& line, const std::string& device, const Args& extra = {}) {
    if (line.pymodbus) {
        return Join({peers::kPython, peers::kPymodbusServer, "--framer",
                     line.mode == tmRTU ? "rtu" : "ascii"},
                    Join(LineOptions(line, device), extra));
    }
    return Join({peers::kLibmodbusServer}, Join(LineOptions(line, device), extra));
}

// The client of the same implementation, which reads back what another client wrote.
inline Args PeerClientArgs(const PeerLine& line, const std::string& device, const Args& command) {
    if (line.pymodbus) {
        return Join({peers::kPython, peers::kPymodbusClient, "--framer",
                     line.mode == tmRTU ? "rtu" : "ascii"},
                    Join(LineOptions(line, device), command));
    }
    return Join({peers::kLibmodbusClient}, Join(LineOptions(line, device), command));
}

// A peer server listening on one end of a fresh link; the other end is PathB.
class PeerServer {
public:
    explicit PeerServer(const PeerLine& line, const Args& extra = {})
        : server_(ServerArgs(line, link_.PathA(), extra)) {
        if (!server_.WaitForStdout("ready\n", std::chrono::seconds(30))) {
            ADD_FAILURE() << "peer server did not start\n" << server_.Describe();
        }
    }

    const std::string& PathB() const { return link_.PathB(); }
    ChildProcess& Process() { return server_; }

private:
    SocatLink link_;
    ChildProcess server_;
};

// Runs a program to its end (30 s at most) and returns its status.
inline ExitStatus RunToEnd(ChildProcess& program) {
    const auto status = program.WaitExit(std::chrono::seconds(30));
    EXPECT_TRUE(status.has_value()) << program.Describe();
    return status.value_or(ExitStatus{});
}

} // namespace quelnet::test
