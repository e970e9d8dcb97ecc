/*
 * Builds a saveable MeasurementRecord from parsed journal contents. Header texts are copied,
 * limits and readings are parsed as numbers with the given locale, and the samples are kept in
 * this object's own vectors.
 */
#include "recovered_measurement.h"

#include "numbers/number_text.h"

#include <algorithm>

namespace gauge::journal {

RecoveredMeasurement::RecoveredMeasurement(const RecordingContents& contents, qint64 SID,
                                           const QString& savedAt, const QLocale& locale) {
    const numbers::Reader read(locale);
    const RecordingHeader& journal = contents.Header;
    storage::MeasurementHeader& header = FRecord.Header;
    header.SID = SID;
    header.Name = journal.Name;
    header.Batch = journal.Batch;
    header.Description = journal.Description;
    header.SavedAt = savedAt;
    header.Unit = journal.Unit;
    // A limit that does not parse as a number becomes 0.
    header.UpperLimit = read(journal.UpperLimit).value_or(0.0);
    header.LowerLimit = read(journal.LowerLimit).value_or(0.0);

    FSeconds.reserve(static_cast<std::size_t>(contents.Samples.size()));
    FReadings.reserve(static_cast<std::size_t>(contents.Samples.size()));
    for (const JournalSample& sample : contents.Samples) {
        FSeconds.push_back(static_cast<float>(sample.Seconds));
        FReadings.push_back(sample.Reading);
        // A reading that does not parse is still kept as text but leaves Max and Min untouched.
        // Example: readings 3.2, err and 1.5 give Max 3.2 and Min 1.5.
        if (const auto value = read(sample.Reading)) {
            header.Max = std::max(header.Max.value_or(*value), *value);
            header.Min = std::min(header.Min.value_or(*value), *value);
        }
    }
    FRecord.Samples = {FSeconds, FReadings};
    FRecord.Counts = {contents.MissedPolls, contents.UnreadableReadings};
    FRecord.Origin = journal.Origin;
    // When the start is valid and samples exist, the end time below is the start plus the last
    // sample's seconds; for example, 10:00:00 and 12.5 s give 10:00:12.500.
    FRecord.Origin.Recovered = true;
    // The recording ended with its last sample, as far as anyone can tell now.
    if (journal.Origin.StartedAt.isValid() && !contents.Samples.isEmpty())
        FRecord.Origin.EndedAt =
            journal.Origin.StartedAt.addMSecs(qRound64(contents.Samples.back().Seconds * 1000.0));
}

} // namespace gauge::journal
