/*
 * Turns the serial line options shared by the libmodbus peer programs into a LineOptions value and
 * opens a libmodbus RTU context from it. Each program's option loop hands TakeLineOption one argv
 * entry at a time. TakeLineOption consumes that option's value and moves the caller's index past
 * it, using ParseNumber for numeric values. OpenRtu then creates, configures and connects the
 * context. A bad value throws std::invalid_argument, while a failure to open is printed and
 * reported as nullptr.
 */
#include "libmodbus_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace quelnet::peers {

// strtol with base 0 accepts decimal, 0x hex and leading-zero octal, so "010" gives 8. errno is
// cleared first because strtol only sets it on overflow (ERANGE).
long ParseNumber(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    // An empty string is refused explicitly, because end would already point at its terminator.
    // Trailing text such as "12abc" leaves end on 'a' and is refused too.
    if (text.empty() || *end != '\0' || errno != 0) {
        throw std::invalid_argument("not a number: " + text);
    }
    return value;
}

// On false, i is left untouched so the caller can try its own options on the same entry.
bool TakeLineOption(int argc, char** argv, int& i, LineOptions& options) {
    const std::string name = argv[i];
    if (name == "--debug") {
        options.debug = true;
        return true;
    }
    // Every option in this list takes a value; --debug above is the only flag.
    if (name != "--device" && name != "--baud" && name != "--parity" && name != "--data-bits" &&
        name != "--stop-bits" && name != "--address") {
        return false;
    }
    // The option is the last argv entry, so there is no value to take.
    if (i + 1 >= argc) {
        throw std::invalid_argument(name + " needs a value");
    }
    // The pre-increment consumes the value, so the caller's own ++i then moves past it.
    const std::string value = argv[++i];
    if (name == "--device") {
        options.device = value;
    } else if (name == "--parity") {
        if (value != "N" && value != "E" && value != "O") {
            throw std::invalid_argument("--parity takes N, E or O");
        }
        // Only the letter is kept, since modbus_new_rtu takes the parity as a char.
        options.parity = value[0];
    } else {
        // The four numeric options share one parse, and the conditional selects the field to
        // assign by reference; "--baud 0x4B00" sets baud to 19200.
        const int number = static_cast<int>(ParseNumber(value));
        (name == "--baud"        ? options.baud
         : name == "--data-bits" ? options.dataBits
         : name == "--stop-bits" ? options.stopBits
                                 : options.address) = number;
    }
    return true;
}

modbus_t* OpenRtu(const LineOptions& options) {
    if (options.device.empty()) {
        std::fprintf(stderr, "--device is required\n");
        return nullptr;
    }
    modbus_t* ctx = modbus_new_rtu(options.device.c_str(), options.baud, options.parity,
                                   options.dataBits, options.stopBits);
    if (ctx == nullptr) {
        std::fprintf(stderr, "modbus_new_rtu: %s\n", modbus_strerror(errno));
        return nullptr;
    }
    // The debug flag is passed on as libmodbus's TRUE or FALSE.
    modbus_set_debug(ctx, options.debug ? TRUE : FALSE);
    // The server address is set before connecting, and connect is skipped if that fails. The
    // context is freed on either failure, so the caller receives either a connected context or
    // nullptr.
    if (modbus_set_slave(ctx, options.address) < 0 || modbus_connect(ctx) < 0) {
        std::fprintf(stderr, "open %s: %s\n", options.device.c_str(), modbus_strerror(errno));
        modbus_free(ctx);
        return nullptr;
    }
    return ctx;
}

} // namespace quelnet::peers
