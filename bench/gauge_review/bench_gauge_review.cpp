// Reading a stored test for review, from a real "db.mdb" in a temporary directory, for a test
// of 65,535 and one of 1,000,000 rows: the query alone, the whole read (query, conversion of
// the texts and the figures in the same pass), the figures alone over numbers already read,
// and the longest stretch between two progress reports of the read (what the window would
// stay unresponsive for if it showed progress at each report).
//
//   bench_gauge_review [RUNS]   (default 3; each figure is the best of the runs)

#include "review/review_data.h"
#include "stats/measurement_statistics.h"
#include "stats/statistics_texts.h"
#include "storage/measurement_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace gauge;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double BestOf(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Ms(Clock::now() - start));
    }
    return best;
}

// A test as a capture would save it: readings as the display shows them, 0.2 s apart.
void SaveMeasurement(storage::MeasurementDatabase& db, qint64 sid, qint64 rows) {
    std::vector<float> times(static_cast<std::size_t>(rows));
    std::vector<QString> readings(static_cast<std::size_t>(rows));
    for (qint64 k = 0; k < rows; ++k) {
        times[static_cast<std::size_t>(k)] = static_cast<float>(0.2 * static_cast<double>(k));
        readings[static_cast<std::size_t>(k)] =
            QString::number(((k * 7919) % 20001 - 10000) / 1000.0, 'f', 3);
    }
    storage::MeasurementHeader header;
    header.SID = sid;
    header.Unit = QStringLiteral("N");
    header.UpperLimit = 8.5;
    header.LowerLimit = 2.5;
    db.Save({header, {times, readings}});
}

void Measure(storage::MeasurementDatabase& db, qint64 sid, qint64 rows, int runs) {
    const QLocale locale = QLocale::c();
    const double query = BestOf(runs, [&] {
        qint64 seen = 0;
        db.ForEachSample(sid, [&](const storage::SampleRow&) { return ++seen > 0; });
    });

    review::ReviewData data;
    double longestGap = 0;
    const double read = BestOf(runs, [&] {
        auto last = Clock::now();
        data = review::ReadReviewData(db, sid, locale, [&](qint64, qint64) {
            const auto now = Clock::now();
            longestGap = std::max(longestGap, Ms(now - last));
            last = now;
        });
    });

    stats::MeasurementStatistics figures;
    const double statistics = BestOf(runs, [&] {
        stats::StatisticsAccumulator accumulator(data.Header.UpperLimit, data.Header.LowerLimit);
        for (const double reading : data.Readings)
            accumulator.Add(reading);
        figures = accumulator.Result();
        stats::MakeStatisticsTexts(data.Header.Unit, data.Header.UpperLimit, data.Header.LowerLimit,
                                   figures, locale);
    });

    std::printf("%9lld rows: query %8.1f ms | read for review (query + conversion + figures) "
                "%8.1f ms | figures alone %6.2f ms | longest stretch between progress reports "
                "%5.1f ms | points %5.1f MiB\n",
                static_cast<long long>(rows), query, read, statistics, longestGap,
                static_cast<double>(data.X.capacity() + data.Readings.capacity()) * sizeof(double) /
                    (1024.0 * 1024.0));
    if (figures.Count != rows || static_cast<qint64>(data.X.size()) != rows)
        std::printf("  (counted %lld rows: wrong)\n", static_cast<long long>(figures.Count));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    storage::MeasurementDatabase db(dir.filePath(QStringLiteral("db.mdb")), QLocale::c());
    const qint64 sizes[] = {65535, 1000000};
    qint64 sid = 0;
    for (const qint64 rows : sizes) {
        const auto start = Clock::now();
        SaveMeasurement(db, ++sid, rows);
        std::printf("(saved a test of %lld rows in %.0f ms)\n", static_cast<long long>(rows),
                    Ms(Clock::now() - start));
    }
    sid = 0;
    for (const qint64 rows : sizes)
        Measure(db, ++sid, rows, runs);
    return 0;
}
