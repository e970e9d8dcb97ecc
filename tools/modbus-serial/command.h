#pragma once
// What every command of modbus-serial shares: the line options, the exit statuses, and the
// table through which each command file registers itself.

#include "exit_status.h"
#include "numbers.h"
#include "quelnet/modbus_connection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace modbus_serial {

using namespace tool;

// The options before the command; defaults are the engine's own.
struct Options {
    std::string port;
    std::uint32_t baud = 19200; // bit/s
    quelnet::TParityScheme parity = quelnet::psEven;
    quelnet::TDataBits dataBits = quelnet::db8;
    quelnet::TStopBits stopBits = quelnet::sb1;
    quelnet::TTransmissionMode mode = quelnet::tmRTU;
    std::vector<std::uint8_t> addresses; // empty: address 1
    std::uint32_t timeout = 1000;
    std::uint32_t retries = 1;
    std::uint32_t silentInterval = 4; // RTU: character times; ASCII: ms (1000 unless given)
    quelnet::TFrameEnd frameEnd = quelnet::feSilence;
    bool echo = false;
    bool rtsToggle = false;
    std::uint32_t count = 1; // 0: until interrupted
    std::uint32_t interval = 0;
};

// A command runs with the connection configured from the options and opened in the command's
// mode; `args` are the words after the command's name.
struct Invocation {
    quelnet::TModbusConnection& connection;
    const Options& options;
    std::vector<std::string> args;
};

struct Command {
    std::string name;
    std::string usage; // the arguments, e.g. "START COUNT"
    std::string help;  // what it does and prints, for --help
    quelnet::TConnectionMode mode = quelnet::cmClient;
    std::function<int(Invocation&)> run;
    // A client command that may go to address 0: a write that every server takes, unanswered.
    bool broadcast = false;
};

// Called from a static initialiser in each command file.
bool RegisterCommand(Command command);
const Command* FindCommand(const std::string& name);
std::vector<const Command*> AllCommands();

// SIGINT, SIGTERM and SIGHUP set this; long-running commands stop when it turns true.
bool Interrupted();

} // namespace modbus_serial
