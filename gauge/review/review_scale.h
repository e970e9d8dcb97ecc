#pragma once
// The axes of a reviewed test. x is in days, as on the live chart: a row lies at its stored
// elapsed time, the live samples 0.2 s apart.

#include "time_base.h"

#include <QtGlobal>
#include <span>

namespace gauge {

struct ReviewScale {
    double Y最小值 = 0.0;
    double Y跨度 = 0.0;
    double X最小值 = 0.0;
    double X跨度 = 0.0;
};

// The whole number nearest to `值`, a value exactly halfway going to the even neighbour.
double 取整到偶数(double 值);

// The y axis runs from -1.2 U to +1.2 U, U being the upper limit taken to a whole number; when
// that gives no room (U is 0 or negative: an upper limit nearer to 0 than to 1), U is the
// largest magnitude drawn instead (readings and both limit lines), and 1 when all of it is 0.
// The x axis runs from 0 to the latest row time, one sample step for a test whose rows all
// lie at 0, and ten minutes, as after clearing, for a test without rows.
ReviewScale 复查坐标(double 上限, double 下限, std::span<const double> x,
                     std::span<const double> 读数);

} // namespace gauge
