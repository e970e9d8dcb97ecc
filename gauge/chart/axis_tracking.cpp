#include "axis_tracking.h"

#include <cmath>

namespace gauge::chart {
namespace {

// A value that widened the axis keeps a little room beyond it, so a thick line is not cut.
constexpr double Margin = 0.02;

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

} // namespace gauge::chart
