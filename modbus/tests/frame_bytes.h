#pragma once
// Frames as byte vectors, for tests: RTU and ASCII frames built with their checks, text as
// bytes, and a buffer's content.

#include "quelnet/modbus_buffer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quelnet::test {

using Bytes = std::vector<std::uint8_t>;

// An RTU frame: address, pdu and CRC.
inline Bytes Rtu(std::uint8_t address, const Bytes& pdu) {
    Bytes frame(1 + pdu.size());
    frame[0] = address;
    std::copy(pdu.begin(), pdu.end(), frame.begin() + 1);
    const std::uint16_t crc = Crc16(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// An ASCII frame: colon, hex of address, pdu and LRC, CR LF.
inline Bytes Ascii(std::uint8_t address, const Bytes& pdu) {
    Bytes binary(1 + pdu.size());
    binary[0] = address;
    std::copy(pdu.begin(), pdu.end(), binary.begin() + 1);
    binary.push_back(Lrc8(binary.data(), binary.size()));
    static const char digits[] = "0123456789ABCDEF";
    Bytes frame{':'};
    for (std::uint8_t b : binary) {
        frame.push_back(static_cast<std::uint8_t>(digits[b >> 4]));
        frame.push_back(static_cast<std::uint8_t>(digits[b & 0x0F]));
    }
    frame.push_back('\r');
    frame.push_back('\n');
    return frame;
}

inline Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes operator+(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The bytes a buffer holds, 0 to Size.
inline Bytes Stored(const TModbusBuffer& buffer) {
    return Bytes(buffer.StartPtr(), buffer.StartPtr() + buffer.Size());
}

// Puts a binary frame into the buffer, leaving the cursor at its end.
inline TModbusBuffer& Fill(TModbusBuffer& buffer, const Bytes& bytes) {
    buffer.PutBlock(bytes.data(), static_cast<int>(bytes.size()));
    return buffer;
}

} // namespace quelnet::test
