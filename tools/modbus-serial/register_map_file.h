#pragma once
// The register map that `serve` answers from: the four tables of a Modbus server, read from a
// text file or filled with defaults.
//
// File format, one item per line: KIND ADDRESS VALUE, where KIND is coil, discrete-input,
// holding-register or input-register, ADDRESS is 0 to 65535 and VALUE is 0 or 1 for the bit
// tables and 0 to 65535 for the registers (decimal or 0x-hex). "#" starts a comment; blank
// lines are skipped.

#include <cstdint>
#include <istream>
#include <map>
#include <string>

namespace modbus_serial {

struct RegisterMap {
    std::map<std::uint16_t, bool> coils;
    std::map<std::uint16_t, bool> discreteInputs;
    std::map<std::uint16_t, std::uint16_t> holdingRegisters;
    std::map<std::uint16_t, std::uint16_t> inputRegisters;
};

// 100 items of each table at addresses 0 to 99, all zero.
RegisterMap DefaultRegisterMap();
// Raises UsageError naming `source` and the line for anything it cannot read, an item listed
// twice included.
RegisterMap ParseRegisterMap(std::istream& in, const std::string& source);
RegisterMap LoadRegisterMap(const std::string& path);

} // namespace modbus_serial
