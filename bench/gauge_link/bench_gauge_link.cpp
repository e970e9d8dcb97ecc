// The link online and polling, as the window runs it, for a while: per poll, the time from
// the reply reaching the engine (the worker's receive end, OnPreprocessIncomingFrame) to
// replyDecoded on the GUI thread, and from the query leaving the worker to replyDecoded; over
// the whole run, the process's CPU time (user + system, % of one core, from getrusage) and its
// resident memory. Once against the simulated gauge inside the application, whose server runs
// in this process and is counted in its CPU, then against gauge-sim, a process of its own.
//
//   bench_gauge_link [SECONDS]   (default 60 per run)

#include "link/engine_pump.h"
#include "link/gauge_link.h"
#include "process_figures.h"
#include "quelnet/clock_resolution.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Run(const char* title, const QString& port, int seconds) {
    gauge::link::GaugeLink link(gauge::protocol::Family::Torque);
    std::atomic<Clock::rep> received = 0;
    std::atomic<Clock::rep> sent = 0;
    // Worker thread: stamps only.
    link.Connection().OnAfterFrameSendAsync = [&](quelnet::TModbusConnection&) {
        sent = Clock::now().time_since_epoch().count();
    };
    link.Connection().OnPreprocessIncomingFrame = [&](quelnet::TModbusConnection&, std::uint8_t*,
                                                      int, int&) {
        received = Clock::now().time_since_epoch().count();
    };
    std::vector<double> fromReceive;
    std::vector<double> fromSend;
    QObject::connect(&link, &gauge::link::GaugeLink::replyDecoded, [&] {
        const Clock::time_point now = Clock::now();
        fromReceive.push_back(Ms(now - Clock::time_point(Clock::duration(received.load()))));
        fromSend.push_back(Ms(now - Clock::time_point(Clock::duration(sent.load()))));
    });

    try {
        link.GoOnline(port);
    } catch (const std::exception& e) {
        std::printf("%s: could not go online: %s\n", title, e.what());
        return;
    }
    const double cpuStart = bench::ProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = bench::ProcessCpuSeconds() - cpuStart;
    const double rss = bench::StatusMiB("VmRSS");
    const double peak = bench::StatusMiB("VmHWM");
    link.GoOffline();

    std::printf("%s, %.0f s online, %zu replies decoded (%d polls expected)\n", title, wall,
                fromReceive.size(),
                static_cast<int>(wall * 1000 / gauge::link::GaugeLink::PollIntervalMs));
    std::printf("  reply at the engine -> replyDecoded: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                bench::Percentile(fromReceive, 0.5), bench::Percentile(fromReceive, 0.99),
                bench::Percentile(fromReceive, 1.0));
    std::printf("  query sent -> replyDecoded:         median %.3f ms, p99 %.3f ms\n",
                bench::Percentile(fromSend, 0.5), bench::Percentile(fromSend, 0.99));
    std::printf("  CPU (user+sys): %.2f %% of one core; resident memory %.1f MiB (peak %.1f MiB)\n",
                100.0 * cpu / wall, rss, peak);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    quelnet::TEngineScope engine;
    gauge::link::EnginePump pump;

    Run("in-app simulated gauge (its server counted too)", QStringLiteral("Simulated gauge"),
        seconds);
#ifdef GAUGE_SIM_PROGRAM
    QTemporaryDir directory;
    const QString linkPath = directory.filePath(QStringLiteral("gauge"));
    QProcess sim;
    sim.start(QStringLiteral(GAUGE_SIM_PROGRAM), {QStringLiteral("--pty"), linkPath});
    if (!sim.waitForReadyRead(20000)) {
        std::printf("gauge-sim did not start\n");
        return 1;
    }
    Run("gauge-sim in a process of its own", linkPath, seconds);
    sim.terminate();
    sim.waitForFinished(20000);
#endif
    return 0;
}
