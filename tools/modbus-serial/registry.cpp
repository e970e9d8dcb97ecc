// The table of commands, filled by the command files' static initialisers.
#include "command.h"

#include <algorithm>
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

} // namespace modbus_serial
