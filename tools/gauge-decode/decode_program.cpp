/*
 * Command-line front end that reads the family's register count of values, decodes them through
 * RegisterMap and prints its display texts and decimal places. RunDecode handles help and rejects
 * a wrong count or a bad value, exiting 64, before decoding anything.
 */
#include "decode_program.h"

#include "logic/register_map.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int UsageError = 64; // EX_USAGE

// Accepts decimal or 0x-hex. The whole text must be consumed and fit 16 bits, so "12a" and "70000"
// give nullopt, as does a sign, which from_chars does not take for an unsigned type.
std::optional<std::uint16_t> ParseRegister(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The empty check also catches a bare "0x".
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

int Usage(const std::string& program, const std::string& problem) {
    std::cerr << program << ": " << problem << "\n"
              << "usage: " << program << " R0 R1 ... R17\n"
              << "  the 18 holding registers of one reply, each 0 to 65535, decimal or 0x-hex\n";
    return UsageError;
}

} // namespace

int RunDecode(int argc, char** argv, gauge::protocol::Family family) {
    const std::string program =
        std::filesystem::path(argc > 0 ? argv[0] : "gauge-decode").filename().string();
    // Help is recognised only as the sole argument.
    if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
        std::cout << "usage: " << program << " R0 R1 ... R17\n"
                  << "Decodes one reply of the "
                  << (family == gauge::protocol::Family::Torque ? "torque meter" : "spring tester")
                  << " into the texts of the main window.\n";
        return 0;
    }
    // argc counts the program name, hence the minus one.
    if (argc - 1 != static_cast<int>(gauge::protocol::RegisterCount))
        return Usage(program, "expected " + std::to_string(gauge::protocol::RegisterCount) +
                                  " register values, got " + std::to_string(argc - 1));

    std::array<std::uint16_t, gauge::protocol::RegisterCount> registers{};
    for (std::size_t i = 0; i < registers.size(); ++i) {
        const auto value = ParseRegister(argv[i + 1]);
        if (!value)
            return Usage(program,
                         "R" + std::to_string(i) + ": not a register value: '" + argv[i + 1] + "'");
        registers[i] = *value;
    }

    gauge::logic::RegisterMap map(family);
    map.DecodeReply(registers);
    const gauge::logic::DisplayTexts& t = map.Texts();
    // int{} prints Decimals as a number even if its type is a character type.
    std::cout << "Model: " << t.Model.toStdString() << '\n'
              << "Unit: " << t.Unit.toStdString() << '\n'
              << "Reading: " << t.Reading.toStdString() << '\n'
              << "Up limit: " << t.UpperLimit.toStdString() << '\n'
              << "Down limit: " << t.LowerLimit.toStdString() << '\n'
              << "Min Memory Data: " << t.MinStored.toStdString() << '\n'
              << "Min Peak Hold: " << t.MinPeakHold.toStdString() << '\n'
              << "G: " << t.Gravity.toStdString() << '\n'
              << "Decimal places: " << int{map.Decimals()} << '\n';
    return 0;
}
