#pragma once
// How the axes follow live points. The time axis scrolls smoothly, keeping its span, so that a
// point past its right end becomes the right end; while a test records, it first shows the time
// recorded so far with room ahead. The value axis widens to take in the values of the recent
// points beyond its ends, and narrows again once they are past.

#include "time_base/time_base.h"

#include <deque>
#include <qcustomplot.h>
#include <span>

namespace gauge::chart {

QCPRange ScrollTo(const QCPRange& range, double x);
QCPRange WidenTo(const QCPRange& range, double v);

// The part of `full` a recording at x shows: from full's start, a span of RecordingStartSpan
// that grows by half whenever the points would fill more than nine tenths of it, until it is
// full's own span. Points outside `full` get `full`.
inline constexpr double RecordingStartSpan = 10.0 / time_base::SecondsPerDay;
QCPRange GrowTo(const QCPRange& full, double x);

// The values of the points of the last RecentSpan of time, so that a reading far out of range
// widens the value axis only for as long as it is recent.
class RecentValues {
public:
    static constexpr double RecentSpan = 30.0 / time_base::SecondsPerDay;

    // The values of one point in time; those that are not finite are left out.
    void Add(double x, std::span<const double> values);
    void Clear() { FPoints.clear(); }
    // `range` widened (WidenTo) to take in every recent value.
    QCPRange Widen(const QCPRange& range) const;

private:
    struct Point {
        double X;
        double Low;
        double High;
    };
    std::deque<Point> FPoints;
};

} // namespace gauge::chart
