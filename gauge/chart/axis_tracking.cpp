#include "axis_tracking.h"

#include <algorithm>
#include <cmath>

namespace gauge::chart {
namespace {

// A value that widened the axis keeps a little room beyond it, so a thick line is not cut.
constexpr double Margin = 0.02;
// A recording's time axis grows by this factor when its points would fill more than MostFilled
// of it, so that they fill at least three fifths of it until it has its full span.
constexpr double Growth = 1.5;
constexpr double MostFilled = 0.9;

} // namespace

QCPRange ScrollTo(const QCPRange& range, double x) {
    if (!std::isfinite(x) || x <= range.upper)
        return range;
    return QCPRange(x - range.size(), x);
}

QCPRange WidenTo(const QCPRange& range, double v) {
    if (!std::isfinite(v) || range.contains(v))
        return range;
    QCPRange wider = range;
    wider.expand(v);
    const double room = wider.size() * Margin;
    if (v > range.upper)
        wider.upper += room;
    else
        wider.lower -= room;
    return QCPRange::validRange(wider) ? wider : range;
}

QCPRange GrowTo(const QCPRange& full, double x) {
    if (!std::isfinite(x) || x < full.lower || x > full.upper)
        return full;
    const double recorded = x - full.lower;
    double span = RecordingStartSpan;
    while (recorded > MostFilled * span && span < full.size())
        span *= Growth;
    return span < full.size() ? QCPRange(full.lower, full.lower + span) : full;
}

void RecentValues::Add(double x, std::span<const double> values) {
    if (!std::isfinite(x))
        return;
    while (!FPoints.empty() && FPoints.front().X < x - RecentSpan)
        FPoints.pop_front();
    Point point{x, INFINITY, -INFINITY};
    for (const double v : values) {
        if (std::isfinite(v)) {
            point.Low = std::min(point.Low, v);
            point.High = std::max(point.High, v);
        }
    }
    if (point.Low <= point.High)
        FPoints.push_back(point);
}

QCPRange RecentValues::Widen(const QCPRange& range) const {
    if (FPoints.empty())
        return range;
    double low = FPoints.front().Low;
    double high = FPoints.front().High;
    for (const Point& point : FPoints) {
        low = std::min(low, point.Low);
        high = std::max(high, point.High);
    }
    return WidenTo(WidenTo(range, low), high);
}

} // namespace gauge::chart
