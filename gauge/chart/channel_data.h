#pragma once
// Points of one channel. The limit and zero channels change rarely: they keep the points where
// their value changes and the latest point, extending a constant run instead of appending, so
// the line drawn is the same with a handful of points instead of one per sample.

#include <qcustomplot.h>

namespace gauge::chart {

// Drawable value: an infinite value becomes a gap (NaN) like a missing one.
double Drawable(double v);

void AppendPoint(QCPGraphDataContainer& data, double x, double v);
void ExtendOrAppend(QCPGraphDataContainer& data, double x, double v);

// A constant line at `v` from `first` to `last` (one point when they are equal).
void SetLevel(QCPGraphDataContainer& data, double first, double last, double v);

} // namespace gauge::chart
