// Line timing over a pseudo-terminal pair: how long after the far end's last byte an RTU
// receive returns, against the silent interval it must wait out; and how much CPU the worker
// of an open, idle connection uses (it must sleep, never poll).
#include "percentiles.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/modbus_connection.h"
#include "testkit/line_peer.h"
#include "testkit/pty_pair.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace quelnet;
using namespace quelnet::test;

namespace {

// Sorts its own copy first, so the caller's vector keeps its order and tool::Percentile always
// gets the values in ascending order.
double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return tool::Percentile(values, p);
}

// Each thread of this process appears as a numeric entry under /proc/self/task; the "." and ".."
// entries are skipped by their leading dot.
std::set<int> Threads() {
    std::set<int> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') {
                ids.insert(std::stoi(entry->d_name));
            }
        }
        closedir(dir);
    }
    return ids;
}

// Nanoseconds the thread has spent on a CPU.
long long CpuNanoseconds(int tid) {
    // The first field of schedstat is the thread's time on a CPU in nanoseconds; if the file
    // cannot be read, for example because the thread has ended, the result stays 0.
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    long long ns = 0;
    in >> ns;
    return ns;
}

void ReceiveLatency(TBaudRate rate, std::uint32_t silentInterval, int rounds) {
    PtyPair pty;
    LinePeer peer(pty.MasterFd());
    TModbusConnection connection;
    connection.SetPort(pty.SlavePath());
    connection.SetBaudRate(rate);
    connection.SetParity(psNone);
    connection.SetSilentInterval(silentInterval);
    connection.Open();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double gap = connection.RealSilentInterval();
    // 24 bytes, sent in two chunks of 10 and 14 with a 2 ms pause before the second, so a receive
    // must not end the frame at that pause.
    const Bytes frame = {0x01, 0x03, 0x24, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                         0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14};
    std::vector<double> beyond;
    std::uint8_t buffer[256];
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point lastByte;
        std::thread writer([&] {
            // The pause lets ReceiveFrame on this thread already be waiting before the first byte
            // arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lastByte = peer.WriteChunks({{Bytes(frame.begin(), frame.begin() + 10)},
                                         {Bytes(frame.begin() + 10, frame.end()), Millis{2}}});
        });
        const int n = connection.ReceiveFrame(buffer, sizeof buffer, 1000);
        const auto returned = Clock::now();
        writer.join();
        // A short or failed receive is reported and left out of the figures, so the count printed
        // below can be smaller than rounds.
        if (n != static_cast<int>(frame.size())) {
            std::printf("round %d: received %d bytes\n", i, n);
            continue;
        }
        // Only the time beyond the silent interval is kept: a return 6.3 ms after the last byte
        // with a 4 ms gap records 2.3 ms.
        beyond.push_back(std::chrono::duration<double, std::milli>(returned - lastByte).count() -
                         gap);
    }
    connection.Close();
    std::printf("RTU receive, RealSilentInterval %.0f ms, %zu frames: returned after the last byte "
                "+ silent interval + median %.3f ms, p90 %.3f ms, max %.3f ms\n",
                gap, beyond.size(), Percentile(beyond, 0.5), Percentile(beyond, 0.9),
                Percentile(beyond, 1.0));
}

void IdleCpu(TConnectionMode mode, const char* name, int seconds) {
    PtyPair pty;
    TModbusConnection connection;
    connection.SetPort(pty.SlavePath());
    connection.SetConnectionMode(mode);
    // Threads present before Open are excluded, so the ids left after the 200 ms wait are the ones
    // the open connection started.
    const std::set<int> before = Threads();
    connection.Open();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<int> workers;
    for (int tid : Threads()) {
        if (!before.count(tid)) {
            workers.push_back(tid);
        }
    }
    long long start = 0;
    // CPU is summed over every new thread, and only the difference across the idle sleep is
    // reported.
    for (int tid : workers) {
        start += CpuNanoseconds(tid);
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    long long end = 0;
    for (int tid : workers) {
        end += CpuNanoseconds(tid);
    }
    connection.Close();
    std::printf("idle %s connection, %d s: worker CPU time %.3f ms\n", name, seconds,
                (end - start) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    TEngineScope engine;
    // Defaults are 200 rounds and 10 idle seconds; the 9600 baud run uses half the rounds.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    ReceiveLatency(br19200, 4, rounds);
    ReceiveLatency(br9600, 50, rounds / 2);
    IdleCpu(cmClient, "client", idleSeconds);
    IdleCpu(cmServer, "server", idleSeconds);
    return 0;
}
