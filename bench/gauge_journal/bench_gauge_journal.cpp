// The journal's figures, through its public calls as the window makes them:
// - the window's side of a sample (Append): median and 99th percentile, against the same loop
//   without a journal (only the reading's text, which each reply makes anyway), and the CPU
//   of all threads per sample;
// - the longest a sample waits while the journal's thread syncs: 5 s of samples at 10 kHz
//   (fifty times a gauge's rate), the journal syncing every second meanwhile;
// - the bytes a minute of recording (300 samples, a sync and the counts every second) adds.
//
//   bench_gauge_journal [DIRECTORY]   (the journals go into a temporary folder there, default:
//                                      the current directory)

#include "journal/journal_reader.h"
#include "journal/journal_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace gauge;
using Clock = std::chrono::steady_clock;

constexpr int Samples = 200'000;

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

journal::RecordingHeader Header(const QString& database) {
    journal::RecordingHeader header;
    header.Database = database;
    header.Name = QStringLiteral("Spring 5N");
    header.Batch = QStringLiteral("B-01");
    header.Description = QStringLiteral("bench");
    header.Unit = QStringLiteral("N.m");
    header.UpperLimit = QStringLiteral("25.000");
    header.LowerLimit = QStringLiteral("15.000");
    return header;
}

QString ReadingText(int k) {
    return QString::number(static_cast<double>(k % 30000) / 1000.0, 'f', 3);
}

// CPU seconds of the whole process.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir folder(QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath())
                             .filePath(QStringLiteral("bench-journal-XXXXXX")));
    const QString database = QDir(folder.path()).filePath(QStringLiteral("db.mdb"));

    // Without a journal: only the text.
    std::vector<double> plain;
    plain.reserve(Samples);
    for (int k = 0; k < Samples; ++k) {
        const auto start = Clock::now();
        const QString text = ReadingText(k);
        plain.push_back(Microseconds(Clock::now() - start));
    }

    // With a journal, its thread syncing every second (and at once every 2,000 samples, so
    // that the calls meet the writer's lock while it takes the queue).
    std::vector<double> journaled;
    journaled.reserve(Samples);
    const double cpuBefore = ProcessCpuSeconds();
    {
        journal::JournalWriter writer(QDir(folder.path()).filePath(QStringLiteral("a.journal")),
                                      Header(database));
        std::atomic<int> flushes{0};
        writer.SetFlushListener([&](std::int64_t) { ++flushes; });
        for (int k = 0; k < Samples; ++k) {
            const auto start = Clock::now();
            const QString text = ReadingText(k);
            writer.Append(0.2 * k, text);
            journaled.push_back(Microseconds(Clock::now() - start));
            if (k % 2000 == 1999)
                writer.SetCounts(0, 0);
        }
        writer.Flush();
        std::printf("journal: %d samples appended, %d syncs\n", Samples, flushes.load());
    }
    const double cpuJournal = ProcessCpuSeconds() - cpuBefore;

    const double plainMedian = Percentile(plain, 0.5);
    const double journaledMedian = Percentile(journaled, 0.5);
    std::printf("sample on the window's thread, without journal: median %.3f us, p99 %.3f us\n",
                plainMedian, Percentile(plain, 0.99));
    std::printf("sample on the window's thread, with journal:    median %.3f us, p99 %.3f us\n",
                journaledMedian, Percentile(journaled, 0.99));
    std::printf("journal's cost per sample, all threads: %.3f us of CPU\n",
                cpuJournal * 1e6 / Samples);

    // Paced: the calls meet the writer while it takes the queue and syncs.
    {
        journal::JournalWriter writer(QDir(folder.path()).filePath(QStringLiteral("b.journal")),
                                      Header(database));
        std::atomic<int> flushes{0};
        writer.SetFlushListener([&](std::int64_t) { ++flushes; });
        std::vector<double> paced;
        const auto begin = Clock::now();
        const auto period = std::chrono::microseconds(100);
        for (int k = 0; k < 50'000; ++k) {
            while (Clock::now() < begin + k * period) {
            }
            const auto start = Clock::now();
            writer.Append(0.2 * k, ReadingText(k));
            paced.push_back(Microseconds(Clock::now() - start));
        }
        std::printf("paced, 50,000 samples in %.1f s with %d syncs: median %.3f us, p99 %.3f "
                    "us, longest %.1f us\n",
                    Microseconds(Clock::now() - begin) / 1e6, flushes.load(),
                    Percentile(paced, 0.5), Percentile(paced, 0.99),
                    *std::max_element(paced.begin(), paced.end()));
    }

    // A minute of recording: 300 samples, a sync and the counts every second (60 entries each).
    const QString minute = QDir(folder.path()).filePath(QStringLiteral("minute.journal"));
    qint64 headerBytes = 0;
    {
        journal::JournalWriter writer(minute, Header(database));
        headerBytes = QFileInfo(minute).size();
        for (int second = 0; second < 60; ++second) {
            for (int k = 0; k < 5; ++k)
                writer.Append(0.2 * (second * 5 + k), ReadingText(second * 5 + k));
            writer.SetCounts(static_cast<std::uint32_t>(second), 0);
            writer.Flush();
        }
    }
    const qint64 total = QFileInfo(minute).size();
    std::printf("bytes per minute of recording: %lld (header %lld bytes once); read back %lld "
                "samples\n",
                static_cast<long long>(total - headerBytes), static_cast<long long>(headerBytes),
                static_cast<long long>(journal::ReadJournal(minute).Samples.size()));
    return 0;
}
