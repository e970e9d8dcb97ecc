#pragma once
// Reading numbers and other words of a command line, and quoting what the user gave in a
// message.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tool {

// A bad argument: the tool prints the message and exits with ExitUsage.
class UsageError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Decimal or 0x-hex, within [min, max]; raises UsageError naming `what` and the range.
std::uint32_t ParseNumber(const std::string& text, std::uint32_t min, std::uint32_t max,
                          const std::string& what);

// Text the user gave, fit for a message: non-printable bytes as \xNN, cut after `limit`
// characters with "..." behind.
std::string Printable(const std::string& text, std::size_t limit = 40);

} // namespace tool
