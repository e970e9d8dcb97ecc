#pragma once
// Points of one channel. The limit and zero channels change rarely: they keep the points where
// their value changes and the latest point, extending a constant run instead of appending, so
// the line drawn is the same with a handful of points instead of one per sample.

#include <qcustomplot.h>

namespace gauge {

// Drawable value: an infinite value becomes a gap (NaN) like a missing one.
double 可画值(double v);

void 追加点(QCPGraphDataContainer& data, double x, double v);
void 延长或追加(QCPGraphDataContainer& data, double x, double v);

// A constant line at `v` from `first` to `last` (one point when they are equal).
void 设为水平线(QCPGraphDataContainer& data, double first, double last, double v);

} // namespace gauge
