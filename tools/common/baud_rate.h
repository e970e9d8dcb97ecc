#pragma once
// A bit rate given in bit/s, as the connection takes it.

#include "quelnet/modbus_connection.h"

#include <cstdint>

namespace tool {

// The TBaudRate of a standard rate; brCustom for any other.
quelnet::TBaudRate BaudRateOf(std::uint32_t bitsPerSecond);
// Sets the rate on the connection, a rate that is not a standard one as its custom rate.
void SetBitRate(quelnet::TModbusConnection& connection, std::uint32_t bitsPerSecond);

} // namespace tool
