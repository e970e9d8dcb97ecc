#pragma once
// A measurement (a test, to the operator) as the database holds it: its list row and its
// samples. Plain values, shared by capture, storage and the layers that read stored tests.

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>

namespace gauge::storage {

// One row of the test list: the New dialog's texts, the unit fixed at Start, the limits shown
// at saving, and the extremes of the captured readings (none for a test without samples).
struct MeasurementHeader {
    qint64 SID = 0;
    QString Name;
    QString Batch;
    QString SavedAt; // time of saving, as text in the user's locale
    QString Unit;
    double UpperLimit = 0.0;
    double LowerLimit = 0.0;
    QString Description;
    std::optional<double> Max;
    std::optional<double> Min;
};

// One stored sample, in the texts it is stored as.
struct SampleRow {
    qint64 PID = 0;
    QString Time;    // elapsed seconds, "0.0" in the user's locale
    QString Reading; // the reading as the display showed it
};

// The samples of a capture, as the capture buffers hold them: entry k - 1 is sample k.
struct CapturedSamples {
    std::span<const float> Seconds; // elapsed seconds
    std::span<const QString> Readings;
};

// What a capture counts beside its samples: poll ticks that brought no reply (the gauge silent,
// the line down, the window offline) and replies whose reading was no number. Each left a gap.
struct CaptureCounts {
    qint64 MissedPolls = 0;
    qint64 UnreadableReadings = 0;

    friend bool operator==(const CaptureCounts&, const CaptureCounts&) = default;
};

// Where a measurement came from, kept beside the original tables: the gauge as the window
// showed it, the station and operator, the program, when it was recorded, and whether it was
// recovered from a journal after the program ended without saving it. Empty texts and
// invalid times are unknown (tests saved by earlier versions know none of it).
struct MeasurementOrigin {
    QString GaugeModel;
    QString GaugeUnit;
    QString Gravity;
    QString Station;
    QString Operator;
    QString Program;
    QDateTime StartedAt;
    QDateTime EndedAt;
    bool Recovered = false;

    friend bool operator==(const MeasurementOrigin&, const MeasurementOrigin&) = default;
};

// A finished measurement as capture hands it over for saving: its list row, its samples, its
// counts and its origin.
struct MeasurementRecord {
    MeasurementHeader Header;
    CapturedSamples Samples;
    CaptureCounts Counts{};
    MeasurementOrigin Origin{};
};

} // namespace gauge::storage
