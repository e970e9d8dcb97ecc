/*
 * Tests the elapsed-time text formatter and two axis tickers. The first test feeds seconds,
 * decimal places and a locale to ElapsedTimeText and compares whole strings. The tick tests run
 * each ticker through QCPAxisTicker::generate, either through Generate or directly. They then
 * check the spacing of the major ticks, the first and last labels, and how many ticks come out.
 */
#include "chart/elapsed_time_ticker.h"
#include "chart_test_support.h"

#include <gtest/gtest.h>

namespace gauge::chart {
namespace {

TEST(ElapsedTimeText, FormatsSecondsAsHoursMinutesSeconds) {
    const QLocale c(QLocale::C);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        double seconds;
        int decimals;
        const QLocale& locale;
        const char* text;
    };
    // Each case is one formatted value. 59.6 s rounds up to 00:01:00, carrying into the minutes.
    // 55.5 h gives 55:30:00 because hours do not wrap at 24. The German locale uses a comma for
    // the decimal point. -0.0001 s rounds to zero and shows no minus sign.
    const Case cases[] = {
        {0.0, 0, c, "00:00:00"},      {1.0, 0, c, "00:00:01"},
        {0.2 * 5, 0, c, "00:00:01"}, // rounded, not cut to 00:00:00
        {0.999999, 0, c, "00:00:01"}, {59.6, 0, c, "00:01:00"},
        {3599.0, 0, c, "00:59:59"},   {55.5 * 3600, 0, c, "55:30:00"}, // hours count on past a day
        {83.4, 1, c, "00:01:23.4"},   {83.4, 1, german, "00:01:23,4"},
        {0.05, 2, c, "00:00:00.05"},  {-5.0, 0, c, "-00:00:05"},
        {-0.0001, 0, c, "00:00:00"},
    };
    for (const Case& x : cases)
        EXPECT_EQ(ElapsedTimeText(x.seconds, x.decimals, x.locale), QString::fromUtf8(x.text))
            << x.seconds << " s, " << x.decimals << " decimals";
}

struct Ticks {
    QVector<double> major;
    QVector<double> minor;
    QVector<QString> labels;
};

// The ticker works on axis coordinates in days, so both ends are divided by
// time_base::SecondsPerDay. The test turns the step back into seconds by multiplying by the same
// constant.
Ticks Generate(QCPAxisTicker& ticker, double lowerSeconds, double upperSeconds) {
    Ticks t;
    ticker.generate(
        QCPRange(lowerSeconds / time_base::SecondsPerDay, upperSeconds / time_base::SecondsPerDay),
        QLocale::c(), QLatin1Char('g'), 6, t.major, &t.minor, &t.labels);
    return t;
}

TEST(ElapsedTimeTicker, PicksClockStepsAndLabelsEachTick) {
    struct Case {
        double lower, upper; // seconds
        double step;         // seconds
        const char* first;
        const char* last;
    };
    // From 0 to 55.5 h the expected step is 43200 s (twelve hours), so the last label is 48:00:00.
    // In the last case the range starts at 10807 s, and the first label is expected at 10815 s,
    // which is 03:00:15.
    const Case cases[] = {
        {0, 600, 120, "00:00:00", "00:10:00"},           // the ten minutes of a new test
        {0, 3600, 900, "00:00:00", "01:00:00"},          // the form's hour
        {0, 10, 2, "00:00:00", "00:00:10"},              // a 100-row test reviewed
        {0, 1, 0.2, "00:00:00.0", "00:00:01.0"},         // zoomed below a second
        {0, 55.5 * 3600, 43200, "00:00:00", "48:00:00"}, // the longest test
        {3 * 3600 + 7, 3 * 3600 + 67, 15, "03:00:15", "03:01:00"},
    };
    ElapsedTimeTicker ticker;
    for (const Case& x : cases) {
        SCOPED_TRACE(x.first);
        const Ticks t = Generate(ticker, x.lower, x.upper);
        ASSERT_GE(t.major.size(), 2);
        // The step is compared with a tolerance of one millionth of itself, so 0.2 s steps pass
        // despite rounding through days.
        EXPECT_NEAR((t.major[1] - t.major[0]) * time_base::SecondsPerDay, x.step, x.step * 1e-6);
        EXPECT_EQ(t.labels.front(), QString::fromUtf8(x.first));
        EXPECT_EQ(t.labels.back(), QString::fromUtf8(x.last));
        // The number of major ticks may exceed the ticker's tickCount() by at most two.
        EXPECT_LE(t.major.size(), ticker.tickCount() + 2);
    }
}

TEST(MinorTickTicker, PutsTwoMinorTicksBetweenMajorOnes) {
    MinorTickTicker ticker(2);
    QVector<double> major, minor;
    ticker.generate(QCPRange(-10, 10), QLocale::c(), QLatin1Char('g'), 6, major, &minor, nullptr);
    ASSERT_GE(major.size(), 3);
    // With two minor ticks in each gap, n major ticks give 2 × (n − 1) minor ones. The loop below
    // uses a 1e-9 tolerance to check that no minor tick coincides with a major one.
    EXPECT_EQ(minor.size(), 2 * (major.size() - 1));
    for (const double m : minor) // none falls on a major tick
        EXPECT_TRUE(std::none_of(major.cbegin(), major.cend(),
                                 [m](double t) { return std::abs(t - m) < 1e-9; }));
}

} // namespace
} // namespace gauge::chart
