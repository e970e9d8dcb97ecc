#pragma once
// The axes of a reviewed test. x is in days, as on the live chart: a row lies at its stored
// elapsed time, the live samples 0.2 s apart.

#include "time_base/time_base.h"

#include <QtGlobal>
#include <span>

namespace gauge::review {

struct ReviewScale {
    double YMin = 0.0;
    double YSpan = 0.0;
    double XMin = 0.0;
    double XSpan = 0.0;
};

// The whole number nearest to `value`, a value exactly halfway going to the even neighbour.
double RoundHalfEven(double value);

// The y axis runs from -1.2 U to +1.2 U, U being the upper limit taken to a whole number; when
// that gives no room (U is 0 or negative: an upper limit nearer to 0 than to 1), U is the
// largest magnitude drawn instead (readings and both limit lines), and 1 when all of it is 0.
// The x axis runs from 0 to the latest row time, one sample step for a test whose rows all
// lie at 0, and ten minutes, as after clearing, for a test without rows.
ReviewScale ReviewScaleOf(double upperLimit, double lowerLimit, std::span<const double> x,
                          std::span<const double> reading);

} // namespace gauge::review
