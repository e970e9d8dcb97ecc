// The figures of a test in one pass against the walks over its rows, their texts under a
// decimal point and a decimal comma.
#include "numbers/number_text.h"
#include "stats/statistics_texts.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace gauge::stats {
namespace {

// The C locale writes a decimal point and a lowercase "e"; the German one writes a decimal comma
// and, as the expected texts show, "E".
const QLocale C(QLocale::C);
const QLocale De(QLocale::German, QLocale::Germany);

// One value with its expected text under each of the two locales.
struct FigureCase {
    double Value;
    const char* CText;
    const char* DeText;
};

TEST(StatisticsTexts, FiguresAreZeroHashHashHashInTheLocale) {
    const FigureCase cases[] = {
        {12.34567, "12.346", "12,346"},
        {3.1, "3.1", "3,1"},
        {4, "4", "4"},
        {0, "0", "0"},
        {0.0004, "0", "0"},
        {0.0005, "0.001", "0,001"},
        {1234567.891, "1234567.891", "1234567,891"},
        {2.5, "2.5", "2,5"},
        {-0.0004, "0", "0"},
        {-7.25, "-7.25", "-7,25"},
        {10.1, "10.1", "10,1"},
        {99.9999, "100", "100"},
        {999999999.9996, "1000000000", "1000000000"},
        {1e308, "1e+308", "1E+308"},
        {-2.5e9, "-2.5e+09", "-2,5E+09"},
    };
    // Each case runs under both locales, and the value is streamed so a failure names its case.
    for (const FigureCase& c : cases) {
        EXPECT_EQ(FigureText(c.Value, C), QString::fromUtf8(c.CText)) << c.Value;
        EXPECT_EQ(FigureText(c.Value, De), QString::fromUtf8(c.DeText)) << c.Value;
    }
}

// Limits keep every digit of the stored double, with an exponent only at the extremes.
TEST(StatisticsTexts, LimitsAreTheShortestTextOfTheStoredNumber) {
    const FigureCase cases[] = {
        {10.6, "10.6", "10,6"},
        {4, "4", "4"},
        {-0.0, "0", "0"},
        {0.125, "0.125", "0,125"},
        {1234567.5, "1234567.5", "1234567,5"},
        {0.1 + 0.2, "0.30000000000000004", "0,30000000000000004"},
        {999999999.5, "999999999.5", "999999999,5"},
        {1e9, "1e+09", "1E+09"},
        {1e308, "1e+308", "1E+308"},
        {1e-7, "1e-07", "1E-07"},
    };
    // The read-back loop below checks, through numbers::Read, that even exponent forms reproduce
    // the exact double.
    for (const FigureCase& c : cases) {
        EXPECT_EQ(LimitText(c.Value, C), QString::fromUtf8(c.CText)) << c.Value;
        EXPECT_EQ(LimitText(c.Value, De), QString::fromUtf8(c.DeText)) << c.Value;
    }
    // Whatever the form, the text reads back as the stored number.
    for (const double value : {1e-7, 2.5e17, 1e15, 0.00001, 1e308, 123456789.25})
        EXPECT_EQ(numbers::Read(LimitText(value, De), De), value) << value;
}

// Counts of 70000 and 65536 check that counts past 16 bits print in full.
TEST(StatisticsTexts, CellsOfATestWithAndWithoutReadings) {
    MeasurementStatistics statistics;
    statistics.Count = 70000;
    statistics.Max = 12.34567;
    statistics.Min = 3.1;
    statistics.Average = 4;
    statistics.AboveUpper = 65536;
    statistics.BelowLower = 2;
    const StatisticsTexts text =
        MakeStatisticsTexts(QStringLiteral("N·m"), 10.6, -4.5, statistics, De);
    EXPECT_EQ(text.Unit, QStringLiteral("N·m"));
    EXPECT_EQ(text.UpperLimit, QStringLiteral("10,6"));
    EXPECT_EQ(text.LowerLimit, QStringLiteral("-4,5"));
    EXPECT_EQ(text.Max, QStringLiteral("12,346"));
    EXPECT_EQ(text.Min, QStringLiteral("3,1"));
    EXPECT_EQ(text.Average, QStringLiteral("4"));
    EXPECT_EQ(text.Count, QStringLiteral("70000"));
    EXPECT_EQ(text.AboveUpper, QStringLiteral("65536"));
    EXPECT_EQ(text.BelowLower, QStringLiteral("2"));

    // A default MeasurementStatistics has no figures, so its cells show "-" and its counts "0".
    const StatisticsTexts empty =
        MakeStatisticsTexts(QStringLiteral("kgf"), 6, 4, MeasurementStatistics{}, C);
    EXPECT_EQ(empty.Count, QStringLiteral("0"));
    EXPECT_EQ(empty.Max, QStringLiteral("-"));
    EXPECT_EQ(empty.Min, QStringLiteral("-"));
    EXPECT_EQ(empty.Average, QStringLiteral("-"));
    EXPECT_EQ(empty.AboveUpper, QStringLiteral("0"));
    EXPECT_EQ(empty.BelowLower, QStringLiteral("0"));
}

TEST(StatisticsAccumulator, UnreadableRowsCountButStayOutOfTheFigures) {
    StatisticsAccumulator accumulated(6, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The valid magnitudes are 5, 7 and 3: max 7, min 3, average 15 / 3 = 5. Against upper 6 only
    // 7 is above; against lower 4 only 3 is below. The NaN and the infinity raise Count to 5 and
    // Unreadable to 2.
    for (const double reading : {nan, 5.0, std::numeric_limits<double>::infinity(), -7.0, 3.0})
        accumulated.Add(reading);
    const MeasurementStatistics statistics = accumulated.Result();
    EXPECT_EQ(statistics.Count, 5);
    EXPECT_EQ(statistics.Unreadable, 2);
    EXPECT_EQ(statistics.Max, 7.0);
    EXPECT_EQ(statistics.Min, 3.0);
    EXPECT_EQ(statistics.Average, 5.0);
    EXPECT_EQ(statistics.AboveUpper, 1);
    EXPECT_EQ(statistics.BelowLower, 1);

    // With its only row unreadable, a test still counts 1 row but has no extremes and no average.
    StatisticsAccumulator allUnreadable(6, 4);
    allUnreadable.Add(nan);
    EXPECT_EQ(allUnreadable.Result().Count, 1);
    EXPECT_FALSE(allUnreadable.Result().Max.has_value());
    EXPECT_FALSE(allUnreadable.Result().Average.has_value());
}

// The figures as six walks over the rows compute them, each from the first row.
MeasurementStatistics SixWalks(const std::vector<double>& v, double upperLimit, double lowerLimit) {
    // This reference walks the rows once per figure, each walk starting from the first row.
    MeasurementStatistics r;
    r.Count = static_cast<qint64>(v.size());
    // No rows gives Count 0 and no figures, matching Result on an empty accumulator.
    if (v.empty())
        return r;
    double M = std::fabs(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i)
        if (std::fabs(v[i]) > M)
            M = std::fabs(v[i]);
    double m = std::fabs(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i)
        if (std::fabs(v[i]) < m)
            m = std::fabs(v[i]);
    // The sum starts from the first magnitude and adds in row order. The accumulator's 0.0 + first
    // is exactly first, so both sums agree bit for bit and the average can be compared with
    // ASSERT_EQ.
    double S = std::fabs(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i)
        S = S + std::fabs(v[i]);
    // Each bool adds as 0 or 1.
    for (const double x : v)
        r.AboveUpper += std::fabs(upperLimit) < std::fabs(x);
    for (const double x : v)
        r.BelowLower += std::fabs(lowerLimit) > std::fabs(x);
    r.Max = M;
    r.Min = m;
    r.Average = S / static_cast<double>(v.size());
    return r;
}

TEST(StatisticsAccumulator, OnePassEqualsTheSixWalksForAnyRows) {
    // A fixed seed makes every run draw the same rows.
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        // Every third round negates the upper limit, to exercise the magnitude comparison;
        // magnitudes go from 0 to 10 in quarter steps.
        const double upperLimit =
            (round % 3 == 0 ? -1 : 1) * std::uniform_int_distribution(0, 40)(random) / 4.0;
        // The lower limit runs from -5 to 5 in quarter steps.
        const double lowerLimit = std::uniform_int_distribution(-20, 20)(random) / 4.0;
        // From 0 to 70 rows, so empty tests are included. Odd rounds add a small real offset so
        // that values rarely match a limit exactly.
        std::vector<double> v(
            static_cast<std::size_t>(std::uniform_int_distribution(0, 70)(random)));
        // Quarter steps hit the limits' magnitudes exactly now and then.
        for (double& x : v)
            x = std::uniform_int_distribution(-60, 60)(random) / 4.0 +
                (round % 2 ? std::uniform_real_distribution(0.0, 1e-3)(random) : 0.0);
        StatisticsAccumulator accumulated(upperLimit, lowerLimit);
        for (const double x : v)
            accumulated.Add(x);
        const MeasurementStatistics onePass = accumulated.Result();
        const MeasurementStatistics sixPasses = SixWalks(v, upperLimit, lowerLimit);
        ASSERT_EQ(onePass.Count, sixPasses.Count);
        // ASSERT_EQ on optionals compares both presence and value.
        ASSERT_EQ(onePass.Max, sixPasses.Max);
        ASSERT_EQ(onePass.Min, sixPasses.Min);
        ASSERT_EQ(onePass.Average, sixPasses.Average);
        ASSERT_EQ(onePass.AboveUpper, sixPasses.AboveUpper) << round;
        ASSERT_EQ(onePass.BelowLower, sixPasses.BelowLower) << round;
    }
}

} // namespace
} // namespace gauge::stats
