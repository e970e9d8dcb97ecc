/*
 * Builds EQuelnetError messages by replacing each %d in the format with the next value in order.
 * Example: "bad %d of %d" with 3 and 5 gives "bad 3 of 5"; a %d with no value left stays as
 * written.
 */
#include "quelnet/quelnet_error.h"

#include <initializer_list>

namespace quelnet {
namespace {

std::string Format(const char* format, std::initializer_list<std::int64_t> values) {
    std::string out;
    auto next = values.begin();
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 'd' && next != values.end()) {
            out += std::to_string(*next++);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

EQuelnetError::EQuelnetError(const char* format, std::int64_t value)
    : std::runtime_error(Format(format, {value})) {}

EQuelnetError::EQuelnetError(const char* format, std::int64_t first, std::int64_t second)
    : std::runtime_error(Format(format, {first, second})) {}

} // namespace quelnet
