#pragma once
// How the axes follow live points: the time axis scrolls smoothly, keeping its span, so that a
// point past its right end becomes the right end; the value axis widens to take in a value
// beyond its ends and never shrinks by itself.

#include <qcustomplot.h>

namespace gauge::chart {

QCPRange ScrollTo(const QCPRange& range, double x);
QCPRange WidenTo(const QCPRange& range, double v);

} // namespace gauge::chart
