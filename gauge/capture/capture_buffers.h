#pragma once
// The samples of the test being recorded: elapsed time and displayed reading of each sample,
// in two buffers allocated once for the whole run. Time stamps follow the sample number, 0.2 s
// apart, whatever the real spacing of the gauge's replies was.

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
    // Stores the next sample: its time stamp, the text the display showed and its value (for
    // the extremes). The text is shared, not copied. Raises std::logic_error when full.
    void Add(const QString& readingText, double reading);

    qsizetype SampleCount() const { return FSampleCount; }
    bool IsFull() const { return FSampleCount == Capacity; }
    // The elapsed seconds of the sample at `index` (0 for sample 1).
    static double ElapsedSeconds(qsizetype index) {
        return time_base::SampleIntervalSeconds * static_cast<double>(index);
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
