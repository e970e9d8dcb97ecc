#pragma once
// The command line: the line options before the command, the command's name and its words.

#include "command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace modbus_serial {

struct CommandLine {
    Options options;
    // Beyond the fixed options: the pause after a broadcast, and frames shown on stderr.
    std::optional<std::uint32_t> turnaroundDelay;
    bool trace = false;
    bool help = false;
    std::string command;
    std::vector<std::string> args;
};

// Raises UsageError.
CommandLine ParseCommandLine(const std::vector<std::string>& words);
void PrintHelp(std::FILE* out);

} // namespace modbus_serial
