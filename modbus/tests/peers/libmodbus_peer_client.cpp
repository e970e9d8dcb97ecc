// An independent Modbus RTU client (libmodbus) for the peer tests: one request per run.
//
//   libmodbus_peer_client --device PATH [--baud N] [--parity N|E|O] [--data-bits N]
//                         [--stop-bits N] [--address N] [--timeout-ms N] [--count N] [--debug]
//                         COMMAND ARGS...
//
// Commands: read-coils | read-discrete | read-holding | read-input START COUNT
//           write-coil ADDR 0|1 | write-register ADDR VALUE
//           write-coils START BIT... | write-registers START VALUE...
//           mask-write-register ADDR AND OR | write-read-registers WSTART RSTART RCOUNT VALUE...
//           report-slave-id
// Reads print "ADDRESS VALUE" per item, report-slave-id prints its bytes in hex, writes print
// nothing. --count N runs the command N times and adds the round trips in microseconds:
// "round-trip-us count N median M p99 P max X".
// Exit status: 0 done, 1 bad usage or line, 2 no reply in time, 3 exception reply (its code and
// text are printed as "exception CODE TEXT").

#include "libmodbus_line.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using quelnet::peers::ParseNumber;

// Every positional argument after the command name is parsed as a number, including bits and
// register values.
struct Command {
    std::string name;
    std::vector<long> args;
};

// Each long is converted to uint16_t modulo 65536, so -1 becomes 65535 and 0x10000 becomes 0.
// Callers have checked through NeedArgs that from is at most the size.
std::vector<uint16_t> Registers(const std::vector<long>& values, std::size_t from) {
    return std::vector<uint16_t>(values.begin() + static_cast<std::ptrdiff_t>(from), values.end());
}

// Any nonzero value counts as set, so "write-coils 4 1 2 0" writes 1, 1, 0.
std::vector<uint8_t> Bits(const std::vector<long>& values, std::size_t from) {
    std::vector<uint8_t> bits;
    for (std::size_t i = from; i < values.size(); ++i) {
        bits.push_back(values[i] != 0 ? 1 : 0);
    }
    return bits;
}

// The count must match exactly, or be a minimum when orMore is set. "write-coils 4" has one
// argument where at least two are needed, so it throws.
void NeedArgs(const Command& command, std::size_t count, bool orMore = false) {
    if (command.args.size() < count || (!orMore && command.args.size() != count)) {
        throw std::invalid_argument(command.name + ": wrong number of arguments");
    }
}

// Runs the command once; prints its result when print is set. Returns libmodbus's result.
int Run(modbus_t* ctx, const Command& c, bool print) {
    const auto& a = c.args;
    // The lambda prints only when print is set, but it always returns rc. A negative rc prints
    // nothing, and addresses count up from start, so a read at 98 of 2 items prints 98 and 99.
    auto printValues = [&](auto& values, int rc, long start) {
        for (int i = 0; print && i < rc; ++i) {
            std::printf("%ld %u\n", start + i, static_cast<unsigned>(values[i]));
        }
        return rc;
    };
    if (c.name == "read-coils" || c.name == "read-discrete") {
        NeedArgs(c, 2);
        // The buffer holds at least one element so data() stays usable for a zero count, and the
        // requested count still goes to libmodbus unchanged.
        std::vector<uint8_t> bits(static_cast<std::size_t>(std::max(a[1], 1L)));
        const int rc = c.name == "read-coils"
                           ? modbus_read_bits(ctx, int(a[0]), int(a[1]), bits.data())
                           : modbus_read_input_bits(ctx, int(a[0]), int(a[1]), bits.data());
        return printValues(bits, rc, a[0]);
    }
    if (c.name == "read-holding" || c.name == "read-input") {
        NeedArgs(c, 2);
        std::vector<uint16_t> regs(static_cast<std::size_t>(std::max(a[1], 1L)));
        const int rc = c.name == "read-holding"
                           ? modbus_read_registers(ctx, int(a[0]), int(a[1]), regs.data())
                           : modbus_read_input_registers(ctx, int(a[0]), int(a[1]), regs.data());
        return printValues(regs, rc, a[0]);
    }
    if (c.name == "write-coil") {
        NeedArgs(c, 2);
        return modbus_write_bit(ctx, int(a[0]), a[1] != 0 ? 1 : 0);
    }
    if (c.name == "write-register") {
        NeedArgs(c, 2);
        // The value is cut to 16 bits, so 65536 writes 0.
        return modbus_write_register(ctx, int(a[0]), static_cast<uint16_t>(a[1]));
    }
    if (c.name == "write-coils") {
        NeedArgs(c, 2, true);
        const auto bits = Bits(a, 1);
        return modbus_write_bits(ctx, int(a[0]), int(bits.size()), bits.data());
    }
    if (c.name == "write-registers") {
        NeedArgs(c, 2, true);
        const auto regs = Registers(a, 1);
        return modbus_write_registers(ctx, int(a[0]), int(regs.size()), regs.data());
    }
    if (c.name == "mask-write-register") {
        NeedArgs(c, 3);
        return modbus_mask_write_register(ctx, int(a[0]), static_cast<uint16_t>(a[1]),
                                          static_cast<uint16_t>(a[2]));
    }
    if (c.name == "write-read-registers") {
        // The arguments are WSTART RSTART RCOUNT VALUE..., and at least one value to write is
        // required. Printed addresses start from the read start a[1], not from the write start.
        NeedArgs(c, 4, true);
        const auto values = Registers(a, 3);
        std::vector<uint16_t> read(static_cast<std::size_t>(std::max(a[2], 1L)));
        const int rc = modbus_write_and_read_registers(
            ctx, int(a[0]), int(values.size()), values.data(), int(a[1]), int(a[2]), read.data());
        return printValues(read, rc, a[1]);
    }
    if (c.name == "report-slave-id") {
        NeedArgs(c, 0);
        // The buffer holds a whole PDU, and its size is passed as the most libmodbus may store.
        // The bytes print in hex, separated by spaces, with a newline after the last.
        uint8_t bytes[MODBUS_MAX_PDU_LENGTH];
        const int rc = modbus_report_slave_id(ctx, sizeof bytes, bytes);
        for (int i = 0; print && i < rc; ++i) {
            std::printf("%02x%s", bytes[i], i + 1 < rc ? " " : "\n");
        }
        return rc;
    }
    // This throw happens after the line is already open, and main turns it into exit status 1.
    throw std::invalid_argument("unknown command " + c.name);
}

// errno is read once before any printing. libmodbus reports an exception reply as MODBUS_ENOBASE
// plus its code, so exception code 2 prints "exception 2 ...". A timeout exits with 2, and any
// other error exits with 1.
int ReportFailure() {
    const int error = errno;
    if (error > MODBUS_ENOBASE && error <= EMBXGTAR) {
        std::printf("exception %d %s\n", error - MODBUS_ENOBASE, modbus_strerror(error));
        return 3;
    }
    if (error == ETIMEDOUT) {
        std::fprintf(stderr, "timeout: %s\n", modbus_strerror(error));
        return 2;
    }
    std::fprintf(stderr, "failed: %s\n", modbus_strerror(error));
    return 1;
}

// The index ceil(0.99n)-1 gives 4 (the maximum) for n=5, and 198 for n=200. n/2 takes the upper
// middle value when n is even. main only calls this after at least two successful runs, so the
// vector is never empty.
void PrintRoundTrips(std::vector<long> micros) {
    std::sort(micros.begin(), micros.end());
    const std::size_t n = micros.size();
    const std::size_t p99 = static_cast<std::size_t>(std::ceil(0.99 * double(n))) - 1;
    std::printf("round-trip-us count %zu median %ld p99 %ld max %ld\n", n, micros[n / 2],
                micros[p99], micros.back());
}

} // namespace

int main(int argc, char** argv) {
    quelnet::peers::LineOptions line;
    long timeoutMs = 1000;
    long count = 1;
    Command command;
    try {
        int i = 1;
        // Options end at the first entry not starting with "--", which becomes the command name.
        // TakeLineOption may advance i past a value.
        for (; i < argc && std::string(argv[i]).rfind("--", 0) == 0; ++i) {
            const std::string name = argv[i];
            if (quelnet::peers::TakeLineOption(argc, argv, i, line)) {
                continue;
            }
            // An option known to neither parser, or one of these two with no value after it, is
            // refused.
            if ((name != "--timeout-ms" && name != "--count") || i + 1 >= argc) {
                throw std::invalid_argument("bad option " + name);
            }
            (name == "--count" ? count : timeoutMs) = ParseNumber(argv[++i]);
        }
        // The command name is required, and --count must be at least 1.
        if (i >= argc || count < 1) {
            throw std::invalid_argument("a command is required (and --count at least 1)");
        }
        command.name = argv[i++];
        for (; i < argc; ++i) {
            // A non-numeric argument throws here, before the line is opened.
            command.args.push_back(ParseNumber(argv[i]));
        }
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    modbus_t* ctx = quelnet::peers::OpenRtu(line);
    if (ctx == nullptr) {
        return 1;
    }
    // The timeout is split into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
    modbus_set_response_timeout(ctx, static_cast<uint32_t>(timeoutMs / 1000),
                                static_cast<uint32_t>(timeoutMs % 1000 * 1000));
    std::vector<long> micros;
    int status = 0;
    try {
        // The loop stops at the first failure, and only the final run prints, so "--count 5"
        // prints a single result.
        for (long n = 0; n < count && status == 0; ++n) {
            const auto start = std::chrono::steady_clock::now();
            const bool last = n + 1 == count;
            if (Run(ctx, command, last) < 0) {
                status = ReportFailure();
            }
            // A failed run is timed too, but no summary is printed unless every run succeeded.
            micros.push_back(
                static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count()));
        }
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    if (status == 0 && count > 1) {
        PrintRoundTrips(micros);
    }
    // close comes before free because free releases the context that close uses.
    modbus_close(ctx);
    modbus_free(ctx);
    return status;
}
