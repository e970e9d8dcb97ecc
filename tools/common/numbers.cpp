/*
 * Parses bounded whole numbers from command-line text, reporting each failure as a UsageError, and
 * makes user text printable for those messages.
 */
#include "numbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tool {

std::uint32_t ParseNumber(const std::string& text, std::uint32_t min, std::uint32_t max,
                          const std::string& what) {
    // A bare "0x" is not taken as hex, because the text must be longer than 2; it stays decimal
    // and then fails on the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const auto isDigit = [hex](unsigned char c) {
        return hex ? std::isxdigit(c) : std::isdigit(c);
    };
    // The digit check rejects signs, spaces and empty text, which strtoull would otherwise accept
    // or skip. With at most 20 digits, anything past 64 bits is left to ERANGE below.
    const bool wellFormed = !digits.empty() && digits.size() <= 20 &&
                            std::all_of(digits.begin(), digits.end(), isDigit);
    errno = 0;
    const unsigned long long value =
        wellFormed ? std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
    if (!wellFormed || errno == ERANGE || value < min || value > max) {
        throw UsageError(what + " must be a number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not '" + Printable(text) + "'");
    }
    return static_cast<std::uint32_t>(value);
}

std::string Printable(const std::string& text, std::size_t limit) {
    std::string out;
    std::size_t shown = 0;
    for (const char c : text) {
        // The limit counts source characters, not output bytes, so an escaped byte counts as one.
        if (shown == limit) {
            return out + "...";
        }
        const auto byte = static_cast<unsigned char>(c);
        if (std::isprint(byte)) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
        ++shown;
    }
    return out;
}

} // namespace tool
