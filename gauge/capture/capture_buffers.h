#pragma once
// The samples of the test being recorded: elapsed time and displayed reading of each sample,
// in two buffers allocated once for the whole run. A sample's time is that of its poll tick,
// 0.2 s per tick, so a tick without a sample leaves a gap in the times.

#include "storage/measurement.h"
#include "time_base/time_base.h"

#include <QString>
#include <optional>
#include <vector>

namespace gauge::capture {

class CaptureBuffers {
public:
    // About 55 hours of samples.
    static constexpr qsizetype Capacity = 1'000'000;

    CaptureBuffers();

    // Starts over at sample 1. The entries stay allocated; those beyond the count are stale.
    void Restart();
    // Stores the next sample: taken at poll tick `tick` (0 for the first tick of the test), the
    // text the display showed and its value (for the extremes). The text is shared, not copied.
    // Raises std::logic_error when full.
    void Add(qint64 tick, const QString& readingText, double reading);

    qsizetype SampleCount() const { return FSampleCount; }
    bool IsFull() const { return FSampleCount == Capacity; }
    // The elapsed seconds of poll tick `tick` of a test.
    static double ElapsedSeconds(qint64 tick) {
        return time_base::SampleIntervalSeconds * static_cast<double>(tick);
    }

    // The extremes of the readings taken, none before the first sample.
    std::optional<double> Max() const;
    std::optional<double> Min() const;

    // The samples taken, for saving; valid until the next sample or start.
    storage::CapturedSamples Samples() const;

private:
    std::vector<float> FSeconds;
    std::vector<QString> FReadings;
    qsizetype FSampleCount = 0;
    double FMax = 0.0;
    double FMin = 0.0;
};

} // namespace gauge::capture
