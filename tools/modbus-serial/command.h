#pragma once
// What every command of modbus-serial shares: the line options, the exit statuses, and the
// table through which each command file registers itself.

#include "quelnet/modbus_connection.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace modbus_serial {

// Exit statuses, fixed: scripts and tests rely on them.
inline constexpr int ExitOk = 0;
inline constexpr int ExitNoReply = 2;
inline constexpr int ExitException = 3;
inline constexpr int ExitInvalidFrame = 4;
inline constexpr int ExitUnmatched = 5;
inline constexpr int ExitUsage = 64;
inline constexpr int ExitUnavailable = 69;

// The options before the command; defaults are the engine's own.
struct Options {
    std::string port;
    quelnet::TBaudRate baudRate = quelnet::br19200;
    std::uint32_t customBaudRate = 19200;
    quelnet::TParityScheme parity = quelnet::psEven;
    quelnet::TDataBits dataBits = quelnet::db8;
    quelnet::TStopBits stopBits = quelnet::sb1;
    quelnet::TTransmissionMode mode = quelnet::tmRTU;
    std::vector<std::uint8_t> addresses; // empty: address 1
    std::uint32_t timeout = 1000;
    std::uint32_t retries = 1;
    std::uint32_t silentInterval = 4;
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
};

// Called from a static initialiser in each command file.
bool RegisterCommand(Command command);
const Command* FindCommand(const std::string& name);
std::vector<const Command*> AllCommands();

// A bad argument: main prints the message and exits with ExitUsage.
struct UsageError {
    std::string message;
};

// Decimal or 0x-hex, within [min, max]; raises UsageError naming `what`.
std::uint32_t ParseNumber(const std::string& text, std::uint32_t min, std::uint32_t max,
                          const std::string& what);

// SIGINT and SIGTERM set this; long-running commands stop when it turns true.
bool Interrupted();

} // namespace modbus_serial
