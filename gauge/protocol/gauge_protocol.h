#pragma once
// The gauge's Modbus map, as the gauge publishes it: the one description that the gauge's
// decoder, the simulated gauge and the window all include. Plain C++, the same for both gauge
// families.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gauge::protocol {

// The two families of the gauge: a torque meter and a spring (push-pull force) tester. They
// share this map and differ in the tables their indices select from.
enum class Family { Torque, Spring };
inline constexpr Family Families[] = {Family::Torque, Family::Spring};

// "torque" or "spring", as command lines and test names spell a family.
constexpr const char* FamilyName(Family family) {
    return family == Family::Torque ? "torque" : "spring";
}

// The line: server address 1 at 9600 bit/s, 8 data bits, no parity, 1 stop bit.
inline constexpr std::uint8_t ServerAddress = 1;
inline constexpr std::uint32_t BitsPerSecond = 9600;

// The state block: holding registers 0 to 17, read as one block with function 3.
inline constexpr std::uint16_t FirstRegister = 0;
inline constexpr std::size_t RegisterCount = 18;
using Registers = std::array<std::uint16_t, RegisterCount>;
using RegisterView = std::span<const std::uint16_t, RegisterCount>;

// Offsets in the block. A float takes two registers, the high word in the lower-numbered one.
inline constexpr std::size_t ReadingRegister = 0;
inline constexpr std::size_t UpperLimitRegister = 2;
inline constexpr std::size_t LowerLimitRegister = 4;
inline constexpr std::size_t MinStoredRegister = 6;
inline constexpr std::size_t MinPeakHoldRegister = 8;
inline constexpr std::size_t GravityRegister = 10;
inline constexpr std::size_t CapacityIndexRegister = 12;
inline constexpr std::size_t UnitIndexRegister = 13;
// Registers 14 to 17 carry nothing.

// The tables the indices select from: capacity indices 0 to 18, unit indices 0 to 3.
inline constexpr std::uint16_t CapacityIndexCount = 19;
inline constexpr std::uint16_t UnitIndexCount = 4;

// The front-panel keys: one key code written with function 6 to register 100.
inline constexpr std::uint16_t KeyRegister = 100;
enum Key : std::uint16_t {
    KeySetup = 1,
    KeyFlip = 2, // also the backlight key
    KeyPowerOff = 3,
    KeyUnit = 4,
    KeyMemo = 5,
    KeyView = 6,
    KeyPeak = 7,
    KeyZero = 8,
};

// An IEEE 754 single in two registers, high word first.
constexpr float DecodeFloat(std::uint16_t high, std::uint16_t low) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(high) << 16 | low);
}

constexpr float FloatAt(RegisterView registers, std::size_t first) {
    return DecodeFloat(registers[first], registers[first + 1]);
}

constexpr void PutFloat(Registers& registers, std::size_t first, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    registers[first] = static_cast<std::uint16_t>(bits >> 16);
    registers[first + 1] = static_cast<std::uint16_t>(bits & 0xFFFF);
}

} // namespace gauge::protocol
