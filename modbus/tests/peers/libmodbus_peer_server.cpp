// An independent Modbus RTU server (libmodbus) for the peer tests; runs until it is killed.
//
//   libmodbus_peer_server --device PATH [--baud N] [--parity N|E|O] [--data-bits N]
//                         [--stop-bits N] [--address N] [--silent] [--debug]
//
// Serves function codes 1-6, 15, 16, 17, 22 and 23 at addresses 0-99 of each table, filled as
//   coils[i] = (i % 3 == 0), discrete inputs[i] = i % 2,
//   holding registers[i] = i * 3 + 1, input registers[i] = 1000 + i.
// Prints "ready" once it listens. With --silent it takes queries off the line and never answers.

#include "libmodbus_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr int kTableSize = 100;

modbus_mapping_t* FilledMapping() {
    modbus_mapping_t* map = modbus_mapping_new(kTableSize, kTableSize, kTableSize, kTableSize);
    if (map == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < kTableSize; ++i) {
        map->tab_bits[i] = i % 3 == 0 ? 1 : 0;
        map->tab_input_bits[i] = static_cast<uint8_t>(i % 2);
        map->tab_registers[i] = static_cast<uint16_t>(i * 3 + 1);
        map->tab_input_registers[i] = static_cast<uint16_t>(1000 + i);
    }
    return map;
}

} // namespace

int main(int argc, char** argv) {
    quelnet::peers::LineOptions line;
    bool silent = false;
    try {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--silent") == 0) {
                silent = true;
            } else if (!quelnet::peers::TakeLineOption(argc, argv, i, line)) {
                throw std::invalid_argument(std::string("unknown option ") + argv[i]);
            }
        }
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    modbus_t* ctx = quelnet::peers::OpenRtu(line);
    modbus_mapping_t* map = FilledMapping();
    if (ctx == nullptr || map == nullptr) {
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    for (;;) {
        const int length = modbus_receive(ctx, query);
        if (length > 0 && !silent) {
            modbus_reply(ctx, query, length, map);
        } else if (length < 0 && errno < MODBUS_ENOBASE && errno != EINTR) {
            // A broken line, not a bad frame: nothing more will come.
            std::fprintf(stderr, "receive: %s\n", modbus_strerror(errno));
            return 1;
        }
    }
}
