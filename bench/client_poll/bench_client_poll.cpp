// The gauge's poll, 18 holding registers from server 7, against a libmodbus server over a socat
// pty pair (9600 bit/s, 8N1): this engine's round trip, from the call to the event on the main
// thread, with each way of ending a frame, beside libmodbus's own client (modbus_read_registers)
// against the same server. A pty paces nothing, so with the silence rule the engine's round trip
// is the silent interval that ends an RTU frame (RealSilentInterval) plus its own overhead,
// shown apart; with the predicted frame end the reply ends when its length has arrived, as
// libmodbus's does. CPU time per poll counts every thread of this process (the engine's main
// thread and worker; libmodbus has only the one).
//
//   bench_client_poll [POLLS]   (default 500)

#include "libmodbus_line.h"
#include "process_figures.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"
#include "testkit/child_process.h"
#include "testkit/socat_link.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace quelnet;
using namespace quelnet::test;
using Clock = std::chrono::steady_clock;

constexpr int kAddress = 7;
constexpr int kBaud = 9600;
constexpr int kWarmUp = 20;

// CPU time of the whole process, in user space and in the kernel.
struct CpuTime {
    double user = 0;
    double system = 0;

    static CpuTime Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
        return {micros(usage.ru_utime), micros(usage.ru_stime)};
    }
};

struct Figures {
    std::vector<double> roundTripsMs;
    CpuTime perPoll; // microseconds
};

CpuTime PerPoll(const CpuTime& start, int polls) {
    const CpuTime end = CpuTime::Now();
    return {(end.user - start.user) / polls, (end.system - start.system) / polls};
}

// Polls one at a time; each round trip runs from the call to the event, both on this thread.
Figures PollWithEngine(const std::string& port, int polls, TFrameEnd frameEnd,
                       std::uint32_t& realSilentInterval) {
    TModbusConnection connection;
    connection.SetPort(port);
    connection.SetFrameEnd(frameEnd);
    connection.SetBaudRate(br9600);
    connection.SetParity(psNone);
    TModbusClient client;
    client.SetServerAddress(kAddress);
    client.SetConnection(&connection);
    Clock::time_point answered;
    bool done = false;
    bool good = true;
    client.OnHoldingRegistersRead = [&](TModbusClient&, const TTransactionInfo& info, std::uint16_t,
                                        std::uint16_t, const TRegValues& values) {
        answered = Clock::now();
        done = true;
        good = good && info.Reply == srNormalReply && values[17] == 17 * 3 + 1;
    };
    connection.Open();
    realSilentInterval = connection.RealSilentInterval();

    Figures figures;
    CpuTime cpuStart;
    for (int i = 0; i < kWarmUp + polls; ++i) {
        if (i == kWarmUp) {
            cpuStart = CpuTime::Now();
        }
        done = false;
        const auto start = Clock::now();
        client.ReadHoldingRegisters(0, 18);
        while (!done) {
            TMainThreadQueue::Instance().WaitAndProcess(100);
        }
        if (i >= kWarmUp) {
            figures.roundTripsMs.push_back(
                std::chrono::duration<double, std::milli>(answered - start).count());
        }
    }
    figures.perPoll = PerPoll(cpuStart, polls);
    client.SetConnection(nullptr);
    if (!good) {
        std::fprintf(stderr, "the engine's polls did not all get the server's values\n");
        std::exit(1);
    }
    return figures;
}

Figures PollWithLibmodbus(const std::string& port, int polls) {
    quelnet::peers::LineOptions line;
    line.device = port;
    line.baud = kBaud;
    line.parity = 'N';
    line.address = kAddress;
    modbus_t* ctx = quelnet::peers::OpenRtu(line);
    if (ctx == nullptr) {
        std::exit(1);
    }
    Figures figures;
    std::uint16_t values[18];
    CpuTime cpuStart;
    for (int i = 0; i < kWarmUp + polls; ++i) {
        if (i == kWarmUp) {
            cpuStart = CpuTime::Now();
        }
        const auto start = Clock::now();
        const int read = modbus_read_registers(ctx, 0, 18, values);
        const auto end = Clock::now();
        if (read != 18) {
            std::fprintf(stderr, "libmodbus: %s\n", modbus_strerror(errno));
            std::exit(1);
        }
        if (i >= kWarmUp) {
            figures.roundTripsMs.push_back(
                std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    figures.perPoll = PerPoll(cpuStart, polls);
    modbus_close(ctx);
    modbus_free(ctx);
    return figures;
}

void PrintRow(const char* name, const std::vector<double>& ms, const CpuTime* cpu) {
    std::printf("%-34s %9.3f %9.3f %9.3f %9.3f", name, bench::Percentile(ms, 0.0),
                bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99),
                bench::Percentile(ms, 1.0));
    if (cpu != nullptr) {
        std::printf(" %9.1f %9.1f", cpu->user + cpu->system, cpu->user);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    TEngineScope engine;
    SocatLink link;
    ChildProcess server({QUELNET_LIBMODBUS_PEER_SERVER, "--device", link.PathA(), "--baud",
                         std::to_string(kBaud), "--parity", "N", "--address",
                         std::to_string(kAddress)});
    if (!server.WaitForStdout("ready\n", std::chrono::seconds(10))) {
        std::fprintf(stderr, "the libmodbus server did not start\n%s\n", server.Describe().c_str());
        return 1;
    }

    std::uint32_t realSilentInterval = 0;
    const Figures silence = PollWithEngine(link.PathB(), polls, feSilence, realSilentInterval);
    const Figures predicted = PollWithEngine(link.PathB(), polls, fePredicted, realSilentInterval);
    const Figures theirs = PollWithLibmodbus(link.PathB(), polls);
    std::vector<double> overhead;
    for (const double ms : silence.roundTripsMs) {
        overhead.push_back(ms - realSilentInterval);
    }

    std::printf("Poll of 18 holding registers, libmodbus server over a socat pty pair, %d bit/s "
                "8N1, %d polls after %d to warm up\n",
                kBaud, polls, kWarmUp);
    std::printf("RealSilentInterval %u ms\n\n", realSilentInterval);
    std::printf("%-34s %9s %9s %9s %9s %9s %9s\n", "round trip (ms)", "min", "median", "p99", "max",
                "CPU us", "user us");
    PrintRow("this engine, silence", silence.roundTripsMs, &silence.perPoll);
    PrintRow("  less RealSilentInterval", overhead, nullptr);
    PrintRow("this engine, predicted frame end", predicted.roundTripsMs, &predicted.perPoll);
    PrintRow("libmodbus client", theirs.roundTripsMs, &theirs.perPoll);
    std::printf("\npredicted frame end: median round trip %.2f times libmodbus's\n",
                bench::Percentile(predicted.roundTripsMs, 0.5) /
                    bench::Percentile(theirs.roundTripsMs, 0.5));
    std::printf("\nCPU: per poll, every thread of this process, user space and kernel together, "
                "and user space alone.\n");
    return 0;
}
