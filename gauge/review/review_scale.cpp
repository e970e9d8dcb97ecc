/*
 * Derives a reviewed test's axes. The y range comes from the upper limit rounded half to even, or
 * from the largest magnitude drawn when that is not positive and finite. The x span comes from the
 * latest row time.
 */
#include "review_scale.h"

#include <algorithm>
#include <cmath>

namespace gauge::review {
namespace {

double LargestMagnitude(double upperLimit, double lowerLimit, std::span<const double> reading) {
    double largest = std::max(std::fabs(upperLimit), std::fabs(lowerLimit));
    for (const double value : reading)
        largest = std::max(largest, std::fabs(value));
    return largest;
}

} // namespace

double RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double remainder = value - below;
    // 2.5 has below 2 and remainder 0.5, and 2 is even, so it gives 2; 3.5 gives 4; 2.6 gives 3.
    if (remainder > 0.5 || (remainder == 0.5 && std::fmod(below, 2.0) != 0.0))
        return below + 1.0;
    return below;
}

ReviewScale ReviewScaleOf(double upperLimit, double lowerLimit, std::span<const double> x,
                          std::span<const double> reading) {
    ReviewScale scale;
    double U = RoundHalfEven(upperLimit);
    // An upper limit of 0.4 rounds to 0 and falls through to the largest magnitude; !(U > 0.0)
    // also catches NaN.
    if (!(U > 0.0) || !std::isfinite(U)) {
        U = LargestMagnitude(upperLimit, lowerLimit, reading);
        if (!(U > 0.0) || !std::isfinite(U))
            U = 1.0;
    }
    scale.YSpan = 2.4 * U;
    scale.YMin = -1.2 * U;

    if (x.empty()) {
        scale.XSpan = time_base::ClearedXSpan;
    } else {
        const double last = *std::max_element(x.begin(), x.end());
        scale.XSpan =
            last > 0.0 ? last : time_base::SampleIntervalSeconds / time_base::SecondsPerDay;
    }
    return scale;
}

} // namespace gauge::review
