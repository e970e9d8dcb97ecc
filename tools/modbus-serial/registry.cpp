// The table of commands, filled by the command files' static initialisers, and the number
// parsing every command shares.
#include "command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace modbus_serial {
namespace {

// Keyed by name; a map keeps the entries where they are while others are added.
std::map<std::string, Command>& Registry() {
    static std::map<std::string, Command> registry;
    return registry;
}

} // namespace

bool RegisterCommand(Command command) {
    const std::string name = command.name;
    return Registry().emplace(name, std::move(command)).second;
}

const Command* FindCommand(const std::string& name) {
    const auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : &found->second;
}

// Client commands first, each group by name.
std::vector<const Command*> AllCommands() {
    std::vector<const Command*> commands;
    for (const auto& [name, command] : Registry()) {
        commands.push_back(&command);
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command* a, const Command* b) { return a->mode < b->mode; });
    return commands;
}

std::uint32_t ParseNumber(const std::string& text, std::uint32_t min, std::uint32_t max,
                          const std::string& what) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const auto isDigit = [hex](unsigned char c) {
        return hex ? std::isxdigit(c) : std::isdigit(c);
    };
    const bool wellFormed = !digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit);
    errno = 0;
    const unsigned long long value =
        wellFormed ? std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
    if (!wellFormed || errno == ERANGE || value < min || value > max) {
        throw UsageError{what + " must be a number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not '" + text + "'"};
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace modbus_serial
