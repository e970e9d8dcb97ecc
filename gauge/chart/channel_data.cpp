#include "channel_data.h"

#include <cmath>
#include <limits>

namespace gauge::chart {

double Drawable(double v) {
    return std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN();
}

void AppendPoint(QCPGraphDataContainer& data, double x, double v) {
    data.add(QCPGraphData(x, v));
}

void ExtendOrAppend(QCPGraphDataContainer& data, double x, double v) {
    // A run needs its first point and its latest one; only a run of two or more points at the
    // same value, reached in time order, moves its latest point along.
    if (data.size() >= 2) {
        auto latest = data.end() - 1;
        const auto before = latest - 1;
        if (latest->value == v && before->value == v && x >= latest->key) {
            latest->key = x;
            return;
        }
    }
    data.add(QCPGraphData(x, v));
}

void SetLevel(QCPGraphDataContainer& data, double first, double last, double v) {
    QVector<QCPGraphData> points{QCPGraphData(first, v)};
    if (last != first)
        points.append(QCPGraphData(last, v));
    data.set(points, true);
}

} // namespace gauge::chart
