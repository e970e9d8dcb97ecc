// The review's axes from the stored upper limit, and where that gives no room.
#include "review/review_scale.h"

#include <gtest/gtest.h>
#include <vector>

namespace gauge::review {
namespace {

TEST(ReviewScale, UpperLimitGoesToTheNearestWholeNumberHalvesToEven) {
    const std::pair<double, double> cases[] = {
        {10.6, 11}, {10.4, 10}, {0.5, 0},   {1.5, 2}, {2.5, 2},       {3.5, 4},
        {-0.5, 0},  {-1.5, -2}, {-2.5, -2}, {7, 7},   {0.4999999, 0}, {2.5000001, 3},
    };
    for (const auto& [Value, Integer] : cases)
        EXPECT_EQ(RoundHalfEven(Value), Integer) << Value;
}

TEST(ReviewScale, YRunsFromMinusToPlusOnePointTwoU) {
    const std::vector<double> x{0.0, 1.0 / 86400};
    const std::vector<double> reading{30.0, -40.0};
    const ReviewScale scale = ReviewScaleOf(10.6, 2, x, reading);
    EXPECT_DOUBLE_EQ(scale.YMin, -13.2);
    EXPECT_DOUBLE_EQ(scale.YSpan, 26.4); // values beyond the scale do not widen it
}

TEST(ReviewScale, WithoutRoomTheLargestDrawnMagnitudeScales) {
    struct Case {
        double UpperLimit, LowerLimit;
        std::vector<double> Reading;
        double U;
    };
    const Case cases[] = {
        {0.4, 0.1, {0.2, -3.0}, 3.0},    // U would be 0
        {-11, 2, {5.0}, 11.0},           // U would be negative: the limit line at -11 is drawn
        {0.5, -0.75, {0.0, 0.25}, 0.75}, // the lower limit's lines lie furthest out
        {0, 0, {0.0, 0.0}, 1.0},         // nothing but zeros
        {0.2, 0, {}, 0.2},               // no rows: the limit lines still set it
    };
    for (const Case& c : cases) {
        const std::vector<double> x(c.Reading.size(), 0.0);
        const ReviewScale scale = ReviewScaleOf(c.UpperLimit, c.LowerLimit, x, c.Reading);
        EXPECT_DOUBLE_EQ(scale.YMin, -1.2 * c.U) << c.UpperLimit;
        EXPECT_DOUBLE_EQ(scale.YSpan, 2.4 * c.U) << c.UpperLimit;
    }
}

} // namespace
} // namespace gauge::review
