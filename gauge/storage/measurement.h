#pragma once
// A measurement (a test, to the operator) as the database holds it: its list row and its
// samples. Plain values, shared by capture, storage and the layers that read stored tests.

#include <QString>
#include <QtGlobal>
#include <span>

namespace gauge::storage {

// One row of the test list: the New dialog's texts, what the window showed at saving, and the
// extremes of the captured readings.
struct MeasurementHeader {
    qint64 SID = 0;
    QString Name;
    QString Batch;
    QString SavedAt; // time of saving, as text in the user's locale
    QString Unit;
    double UpperLimit = 0.0;
    double LowerLimit = 0.0;
    QString Description;
    double Max = 0.0;
    double Min = 0.0;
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

// A finished measurement as capture hands it over for saving: its list row and its samples.
struct MeasurementRecord {
    MeasurementHeader Header;
    CapturedSamples Samples;
};

} // namespace gauge::storage
