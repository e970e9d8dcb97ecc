#pragma once
// Command-line handling shared by the libmodbus peer programs: the serial line options and the
// RTU context opened from them.

#include <modbus.h>
#include <string>

namespace quelnet::peers {

struct LineOptions {
    std::string device;
    int baud = 19200;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    int address = 1;
    bool debug = false;
};

// Takes argv[i] (and its value, advancing i) when it is a line option; false when it is not one.
// Throws std::invalid_argument on a bad value.
bool TakeLineOption(int argc, char** argv, int& i, LineOptions& options);

// Parses a whole number (decimal, or hex with 0x); throws std::invalid_argument.
long ParseNumber(const std::string& text);

// Opens the device as an RTU line; prints the reason and returns nullptr on failure.
modbus_t* OpenRtu(const LineOptions& options);

} // namespace quelnet::peers
