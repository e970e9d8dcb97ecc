#pragma once
// An unfinished recording made into a test to save: its list row from the journal's header,
// its samples as they were recorded, its counts, and its origin marked as recovered.

#include "journal_reader.h"
#include "storage/measurement.h"

#include <QLocale>
#include <vector>

namespace gauge::journal {

class RecoveredMeasurement {
public:
    // The test is to be listed as `SID`, saved at `savedAt`; limits and readings are read as
    // numbers with `locale`, as the window wrote them.
    RecoveredMeasurement(const RecordingContents& contents, qint64 SID, const QString& savedAt,
                         const QLocale& locale);
    RecoveredMeasurement(const RecoveredMeasurement&) = delete;
    RecoveredMeasurement& operator=(const RecoveredMeasurement&) = delete;

    // Valid while this object lives: its samples are this object's.
    const storage::MeasurementRecord& Record() const { return FRecord; }

private:
    std::vector<float> FSeconds;
    std::vector<QString> FReadings;
    storage::MeasurementRecord FRecord;
};

} // namespace gauge::journal
