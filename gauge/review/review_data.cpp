/*
 * Builds a test's ReviewData in one pass over its stored rows. Each row's time and reading texts
 * go through one numbers::Reader into X, Readings and the statistics accumulator. After the pass,
 * the figures, their texts and the axis scale are derived from what was collected.
 */
#include "review_data.h"

#include "numbers/number_text.h"

#include <algorithm>
#include <limits>

namespace gauge::review {
namespace {

// Often enough for a progress bar, rarely enough to cost nothing.
constexpr qint64 ProgressStep = 4096;

} // namespace

ReviewData ReadReviewData(const storage::MeasurementDatabase& database, qint64 SID,
                          const QLocale& locale, const ReadProgress& progress) {
    const std::optional<storage::MeasurementHeader> header = database.ReadHeader(SID);
    if (!header)
        throw storage::DatabaseError(
            QStringLiteral("Test %1 is not in the test list").arg(SID).toStdString());

    ReviewData data;
    data.Header = *header;
    const qint64 total = database.SampleCount(SID);
    data.X.reserve(static_cast<std::size_t>(total));
    data.Readings.reserve(static_cast<std::size_t>(total));
    stats::StatisticsAccumulator statistics(header->UpperLimit, header->LowerLimit);
    const numbers::Reader number(locale);

    database.ForEachSample(SID, [&](const storage::SampleRow& row) {
        const auto position = static_cast<qint64>(data.X.size());
        const std::optional<double> seconds = number(row.Time);
        // An unreadable time counts as bad and is placed by position: the fourth row (position 3)
        // lies at 3 sample intervals, e.g. 0.6 s, then divided into days.
        if (!seconds)
            ++data.BadTimeCount;
        data.X.push_back(
            seconds.value_or(static_cast<double>(position) * time_base::SampleIntervalSeconds) /
            time_base::SecondsPerDay);

        const std::optional<double> reading = number(row.Reading);
        data.Readings.push_back(reading.value_or(0.0));
        // The chart gets 0 for an unreadable reading, but the statistics get NaN in place of that
        // 0.
        statistics.Add(reading.value_or(std::numeric_limits<double>::quiet_NaN()));

        if (progress && (position + 1) % ProgressStep == 0)
            progress(position + 1, std::max(total, position + 1));
        return true;
    });
    if (progress)
        progress(static_cast<qint64>(data.X.size()), static_cast<qint64>(data.X.size()));

    data.Statistics = statistics.Result();
    data.Texts = stats::MakeStatisticsTexts(header->Unit, header->UpperLimit, header->LowerLimit,
                                            data.Statistics, locale);
    data.Scale = ReviewScaleOf(header->UpperLimit, header->LowerLimit, data.X, data.Readings);
    return data;
}

} // namespace gauge::review
