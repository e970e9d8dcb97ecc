// The capture session's figures, through its public calls as the window makes them:
// - the sample step (a poll tick, converting the LED text, storing the sample, the chart
//   points): median and 99th percentile per step, and heap allocations per step (the text
//   itself is made by the display beforehand, as each reply makes a new one);
// - resident memory of the process before the session exists, once its buffers are allocated,
//   and with 1,000,000 samples captured (the buffers only; the chart is measured apart);
// - saving a test of 65,535 and of 1,000,000 samples into a new "db.mdb": seconds, and the
//   longest stretch between two progress reports (the start and the return included), which
//   is the longest the window goes without processing its events.
//
//   bench_gauge_capture [DIRECTORY]   (the database goes into a temporary folder there,
//                                      default: the current directory)

#include "capture/capture_session.h"
#include "process_figures.h"
#include "storage/measurement_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

// Counts the heap allocations of the whole process (glibc's own allocator underneath).
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
}
namespace {
std::atomic<long> Allocations{0};
}
extern "C" void* malloc(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

namespace {

using namespace gauge;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct StepFigures {
    std::vector<double> microseconds;
    long allocations = 0;
};

// Takes `count` samples as the reply handler does, each with a new text as the display makes.
StepFigures Capture(capture::CaptureSession& session, qsizetype count, qint64 lastSID) {
    const QLocale c(QLocale::C);
    session.ConfirmNew({QStringLiteral("bench"), QStringLiteral("B-1"), QStringLiteral("d")},
                       QStringLiteral("25.00"), lastSID);
    session.Start();
    StepFigures figures;
    figures.microseconds.reserve(static_cast<std::size_t>(count));
    for (qsizetype k = 0; k < count; ++k) {
        const QString text = c.toString(static_cast<double>(k % 5000 - 2500) / 100.0, 'f', 2);
        const long before = Allocations.load(std::memory_order_relaxed);
        const auto start = Clock::now();
        session.Tick();
        const auto point = session.TakeSample(text, 25.0, 15.0);
        const auto end = Clock::now();
        figures.allocations += Allocations.load(std::memory_order_relaxed) - before;
        figures.microseconds.push_back(
            std::chrono::duration<double, std::micro>(end - start).count());
        if (!point)
            std::printf("sample %lld was not taken\n", static_cast<long long>(k + 1));
    }
    if (session.IsRunning())
        session.PauseOrContinue();
    return figures;
}

void PrintSteps(const char* what, const StepFigures& figures) {
    std::printf("  sample step over %s: median %.3f us, p99 %.3f us, max %.1f us, "
                "%.3f heap allocations per step\n",
                what, bench::Percentile(figures.microseconds, 0.5),
                bench::Percentile(figures.microseconds, 0.99),
                *std::max_element(figures.microseconds.begin(), figures.microseconds.end()),
                static_cast<double>(figures.allocations) /
                    static_cast<double>(figures.microseconds.size()));
}

void Save(capture::CaptureSession& session, storage::MeasurementDatabase& db) {
    const qsizetype count = session.SampleCount();
    std::vector<Clock::time_point> marks;
    marks.push_back(Clock::now());
    session.Save({QStringLiteral("N"), QStringLiteral("25.00"), QStringLiteral("15.00")},
                 db.SavedAtText(QDateTime::currentDateTime()),
                 [&](const storage::MeasurementRecord& record) {
                     db.Save(record, [&](qint64, qint64) { marks.push_back(Clock::now()); });
                 });
    marks.push_back(Clock::now());
    double longest = 0.0;
    for (std::size_t i = 1; i < marks.size(); ++i)
        longest = std::max(longest, Milliseconds(marks[i] - marks[i - 1]));
    std::printf("  save of %lld samples: %.3f s; %zu progress reports; longest stretch without "
                "one %.1f ms (of which the commit %.1f ms)\n",
                static_cast<long long>(count), Milliseconds(marks.back() - marks.front()) / 1000.0,
                marks.size() - 2, longest, Milliseconds(marks.back() - marks[marks.size() - 2]));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString where = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir(where + QStringLiteral("/bench_gauge_capture-XXXXXX"));
    if (!dir.isValid()) {
        std::printf("cannot make a folder in %s\n", qPrintable(where));
        return 1;
    }
    storage::MeasurementDatabase db(dir.filePath(QStringLiteral("db.mdb")), QLocale(QLocale::C));

    const double before = bench::ResidentMiB();
    capture::CaptureSession session{QLocale(QLocale::C)};
    const double allocated = bench::ResidentMiB();

    std::printf("test of 65,535 samples\n");
    const StepFigures short_ = Capture(session, 65'535, 0);
    PrintSteps("65,535 samples", short_);
    Save(session, db);

    std::printf("test of 1,000,000 samples (the buffers' end)\n");
    const StepFigures full = Capture(session, capture::CaptureBuffers::Capacity, 1);
    const double captured = bench::ResidentMiB();
    PrintSteps("1,000,000 samples", full);
    Save(session, db);

    std::printf("resident memory: %.1f MiB before the session, %.1f MiB with its buffers "
                "allocated, %.1f MiB with 1,000,000 samples captured\n",
                before, allocated, captured);
    return 0;
}
