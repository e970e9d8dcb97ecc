/*
 * Keeps a test's samples in two parallel vectors sized to Capacity once, at construction: Add
 * writes entry by entry, Samples exposes the first SampleCount entries as spans, and Restart only
 * resets the count.
 */
#include "capture_buffers.h"

#include <algorithm>
#include <stdexcept>

namespace gauge::capture {

CaptureBuffers::CaptureBuffers()
    : FSeconds(static_cast<std::size_t>(Capacity)), FReadings(static_cast<std::size_t>(Capacity)) {}

void CaptureBuffers::Restart() {
    FSampleCount = 0;
}

void CaptureBuffers::Add(qint64 tick, const QString& readingText, double reading) {
    if (IsFull())
        throw std::logic_error("the capture buffers are full");
    const auto k = static_cast<std::size_t>(FSampleCount);
    // Tick 5, for example, is stored as 5 × SampleIntervalSeconds.
    FSeconds[k] = static_cast<float>(ElapsedSeconds(tick));
    FReadings[k] = readingText;
    // The first sample of a test sets both extremes, so FMax and FMin left from the previous test
    // never take part.
    FMax = FSampleCount == 0 ? reading : std::max(FMax, reading);
    FMin = FSampleCount == 0 ? reading : std::min(FMin, reading);
    ++FSampleCount;
}

std::optional<double> CaptureBuffers::Max() const {
    return FSampleCount == 0 ? std::nullopt : std::optional(FMax);
}

std::optional<double> CaptureBuffers::Min() const {
    return FSampleCount == 0 ? std::nullopt : std::optional(FMin);
}

storage::CapturedSamples CaptureBuffers::Samples() const {
    const auto count = static_cast<std::size_t>(FSampleCount);
    return {std::span(FSeconds).first(count), std::span(FReadings).first(count)};
}

} // namespace gauge::capture
