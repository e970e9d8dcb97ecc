/*
 * Builds the RegisterMap that serve answers from, either filled with defaults or parsed from a
 * text file. LoadRegisterMap makes sure the path is a regular file that opens, hands the stream to
 * ParseRegisterMap, and reports a read failure with the same message as a file that cannot be
 * opened. ParseRegisterMap drops "#" comments and blank lines, and adds each KIND ADDRESS VALUE
 * item to one of the four tables. Every error names the source and the line.
 */
#include "register_map_file.h"

#include "command.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace modbus_serial {

RegisterMap DefaultRegisterMap() {
    RegisterMap map;
    // Addresses 0 to 99, so 100 items per table.
    for (std::uint16_t address = 0; address < 100; ++address) {
        map.coils[address] = false;
        map.discreteInputs[address] = false;
        map.holdingRegisters[address] = 0;
        map.inputRegisters[address] = 0;
    }
    return map;
}

RegisterMap ParseRegisterMap(std::istream& in, const std::string& source) {
    RegisterMap map;
    std::string line;
    // Numbers count from 1 and include blank and comment lines, so a message points at the line as
    // it stands in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = source + ":" + std::to_string(number);
        // Without "#", find gives npos and the whole line is kept.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            fields.push_back(word);
        }
        if (fields.empty()) {
            continue;
        }
        if (fields.size() != 3) {
            throw UsageError{where + ": expected KIND ADDRESS VALUE, not '" + Printable(line) +
                             "'"};
        }
        const std::string& kind = fields[0];
        const auto address =
            static_cast<std::uint16_t>(ParseNumber(fields[1], 0, 0xFFFF, where + ": address"));
        // emplace leaves an existing entry unchanged and reports false, which is how a repeated
        // item is found. For example, "coil 5 1" after "coil 5 0" fails on the second line, while
        // "holding-register 5 0" after it is a separate table and passes.
        bool added;
        if (kind == "coil" || kind == "discrete-input") {
            const bool value = ParseNumber(fields[2], 0, 1, where + ": value") != 0;
            added =
                (kind == "coil" ? map.coils : map.discreteInputs).emplace(address, value).second;
        } else if (kind == "holding-register" || kind == "input-register") {
            const auto value =
                static_cast<std::uint16_t>(ParseNumber(fields[2], 0, 0xFFFF, where + ": value"));
            added = (kind == "holding-register" ? map.holdingRegisters : map.inputRegisters)
                        .emplace(address, value)
                        .second;
        } else {
            throw UsageError{where + ": unknown kind '" + Printable(kind) +
                             "' (coil, discrete-input, holding-register or input-register)"};
        }
        if (!added) {
            throw UsageError{where + ": " + kind + " " + std::to_string(address) +
                             " is listed twice"};
        }
    }
    return map;
}

RegisterMap LoadRegisterMap(const std::string& path) {
    // A directory opens as a stream that reads nothing: it must not pass for an empty map.
    std::error_code error;
    // The error_code overload does not throw; a missing path simply reads as not regular.
    const bool regular = std::filesystem::is_regular_file(path, error);
    std::ifstream in(path);
    if (!regular || !in) {
        throw UsageError{"cannot read the map file '" + Printable(path, 200) + "'"};
    }
    RegisterMap map = ParseRegisterMap(in, Printable(path, 200));
    // bad() is set by a read error, not by reaching the end of the file, which getline reports
    // through eof and fail.
    if (in.bad()) {
        throw UsageError{"cannot read the map file '" + Printable(path, 200) + "'"};
    }
    return map;
}

} // namespace modbus_serial
