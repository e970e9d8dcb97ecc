// Requests served per second and the client's round trip, for a libmodbus client reading 10
// holding registers as fast as it can over a socat pseudo-terminal pair: from `modbus-serial
// serve` with each way of ending a frame, and from a small libmodbus server. With the silence
// rule our server ends an RTU query by the silent interval (the share of the round trip that
// is not the silent interval is what the engine itself costs); with the predicted frame end, by
// the query's length, as libmodbus's does.
//
//   bench_server_throughput [SECONDS]     (default 3 per server)

#include "percentiles.h"
#include "quelnet/modbus_connection.h"
#include "testkit/child_process.h"
#include "testkit/socat_link.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <modbus.h>
#include <string>
#include <thread>
#include <vector>

using namespace quelnet;
using namespace quelnet::test;

namespace {

constexpr int Baud = 19200;
constexpr int Registers = 10;

struct Figures {
    int served = 0;
    int failed = 0;
    double seconds = 0;
    std::vector<double> roundTripsMs;
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return tool::Percentile(values, p);
}

modbus_t* OpenRtu(const std::string& device) {
    modbus_t* ctx = modbus_new_rtu(device.c_str(), Baud, 'N', 8, 1);
    if (ctx == nullptr || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), modbus_strerror(errno));
        std::exit(1);
    }
    return ctx;
}

// The client: reads registers 0-9 back to back for `seconds`.
Figures Hammer(const std::string& device, double seconds) {
    modbus_t* ctx = OpenRtu(device);
    modbus_set_response_timeout(ctx, 1, 0);
    Figures figures;
    std::uint16_t values[Registers];
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto before = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(before - start).count();
        if (elapsed >= seconds) {
            figures.seconds = elapsed;
            break;
        }
        const bool ok = modbus_read_registers(ctx, 0, Registers, values) == Registers;
        const auto after = std::chrono::steady_clock::now();
        if (ok) {
            ++figures.served;
            figures.roundTripsMs.push_back(
                std::chrono::duration<double, std::milli>(after - before).count());
        } else {
            ++figures.failed;
            modbus_flush(ctx);
        }
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return figures;
}

// A small libmodbus server of 100 holding registers, until `stop` is set.
void LibmodbusServer(const std::string& device, const std::atomic<bool>& stop,
                     std::atomic<bool>& listening) {
    modbus_t* ctx = OpenRtu(device);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 100, 0);
    modbus_set_indication_timeout(ctx, 0, 100000);
    std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    listening = true;
    while (!stop) {
        const int length = modbus_receive(ctx, query);
        if (length > 0) {
            modbus_reply(ctx, query, length, map);
        }
    }
    modbus_mapping_free(map);
    modbus_close(ctx);
    modbus_free(ctx);
}

void Report(const char* server, const Figures& f, double silentMs) {
    const double median = Percentile(f.roundTripsMs, 0.5);
    std::printf("%-22s %10.1f %10.3f %10.3f %8d", server, f.served / f.seconds, median,
                Percentile(f.roundTripsMs, 0.99), f.failed);
    if (silentMs > 0 && median > 0) {
        std::printf("   silent interval %.0f ms, %.1f%% of the round trip is not", silentMs,
                    100.0 * (median - silentMs) / median);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    // The silent interval our server waits out after each query on this line.
    TModbusConnection settings;
    settings.SetBaudRate(br19200);
    settings.SetParity(psNone);
    settings.UpdateRealSilentInterval();
    const double silentMs = settings.RealSilentInterval();

    std::printf("libmodbus client reading %d holding registers back to back, %d 8N1 over a "
                "socat pty pair, %.1f s per server\n",
                Registers, Baud, seconds);
    std::printf("%-22s %10s %10s %10s %8s\n", "server", "requests/s", "median ms", "p99 ms",
                "failed");

    // `modbus-serial serve` with one way of ending a frame.
    const auto serve = [&](const char* frameEnd, Figures& figures) {
        SocatLink link;
        ChildProcess process({MODBUS_SERIAL_PROGRAM, "--port", link.PathA(), "--baud",
                              std::to_string(Baud), "--parity", "none", "--frame-end", frameEnd,
                              "serve"});
        if (!process.WaitForStderr("serving", Millis{10000})) {
            std::fprintf(stderr, "modbus-serial serve did not start\n%s\n",
                         process.Describe().c_str());
            return false;
        }
        figures = Hammer(link.PathB(), seconds);
        return true;
    };
    Figures silence, predicted;
    if (!serve("silence", silence) || !serve("predicted", predicted)) {
        return 1;
    }
    Figures theirs;
    {
        SocatLink link;
        std::atomic<bool> stop{false}, listening{false};
        std::thread server(LibmodbusServer, link.PathA(), std::cref(stop), std::ref(listening));
        while (!listening) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        theirs = Hammer(link.PathB(), seconds);
        stop = true;
        server.join();
    }
    Report("serve, silence", silence, silentMs);
    Report("serve, predicted", predicted, 0);
    Report("libmodbus server", theirs, 0);
    return 0;
}
