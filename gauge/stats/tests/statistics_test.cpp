// The figures of a test in one pass against the walks over its rows, their texts under a
// decimal point and a decimal comma, and the reading of stored number texts.
#include "statistics_texts.h"
#include "stored_number.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace gauge {
namespace {

const QLocale C(QLocale::C);
const QLocale De(QLocale::German, QLocale::Germany);

struct FigureCase {
    double 值;
    const char* C文本;
    const char* De文本;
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
    };
    for (const FigureCase& c : cases) {
        EXPECT_EQ(统计值文本(c.值, C), QString::fromUtf8(c.C文本)) << c.值;
        EXPECT_EQ(统计值文本(c.值, De), QString::fromUtf8(c.De文本)) << c.值;
    }
}

TEST(StatisticsTexts, LimitsAreTheShortestTextOfTheStoredNumber) {
    const FigureCase cases[] = {
        {10.6, "10.6", "10,6"},
        {4, "4", "4"},
        {-0.0, "0", "0"},
        {0.125, "0.125", "0,125"},
        {1234567.5, "1234567.5", "1234567,5"},
        {0.1 + 0.2, "0.30000000000000004", "0,30000000000000004"},
    };
    for (const FigureCase& c : cases) {
        EXPECT_EQ(限值文本(c.值, C), QString::fromUtf8(c.C文本)) << c.值;
        EXPECT_EQ(限值文本(c.值, De), QString::fromUtf8(c.De文本)) << c.值;
    }
    // Whatever the form, the text reads back as the stored number.
    for (const double 值 : {1e-7, 2.5e17, 1e15, 0.00001})
        EXPECT_EQ(存储数值(限值文本(值, De), De), 值) << 值;
}

TEST(StatisticsTexts, CellsOfATestWithAndWithoutReadings) {
    TestStatistics 统计;
    统计.计数 = 70000;
    统计.最大值 = 12.34567;
    统计.最小值 = 3.1;
    统计.平均值 = 4;
    统计.超上限数 = 65536;
    统计.低下限数 = 2;
    const StatisticsTexts 文本 = 统计文本(QStringLiteral("N·m"), 10.6, -4.5, 统计, De);
    EXPECT_EQ(文本.单位, QStringLiteral("N·m"));
    EXPECT_EQ(文本.上限, QStringLiteral("10,6"));
    EXPECT_EQ(文本.下限, QStringLiteral("-4,5"));
    EXPECT_EQ(文本.最大值, QStringLiteral("12,346"));
    EXPECT_EQ(文本.最小值, QStringLiteral("3,1"));
    EXPECT_EQ(文本.平均值, QStringLiteral("4"));
    EXPECT_EQ(文本.计数, QStringLiteral("70000"));
    EXPECT_EQ(文本.超上限数, QStringLiteral("65536"));
    EXPECT_EQ(文本.低下限数, QStringLiteral("2"));

    const StatisticsTexts 空 = 统计文本(QStringLiteral("kgf"), 6, 4, TestStatistics{}, C);
    EXPECT_EQ(空.计数, QStringLiteral("0"));
    EXPECT_EQ(空.最大值, QStringLiteral("-"));
    EXPECT_EQ(空.最小值, QStringLiteral("-"));
    EXPECT_EQ(空.平均值, QStringLiteral("-"));
    EXPECT_EQ(空.超上限数, QStringLiteral("0"));
    EXPECT_EQ(空.低下限数, QStringLiteral("0"));
}

struct StoredCase {
    const char* 文本;
    std::optional<double> C值;
    std::optional<double> De值;
};

TEST(StoredNumber, ReadsEitherSeparatorAndRefusesWhatIsNoFiniteNumber) {
    const auto none = std::nullopt;
    const StoredCase cases[] = {
        {"12.500", 12.5, 12.5}, // a file written under a decimal point, read under de_DE
        {"12,500", none, 12.5}, // a comma is never read as a thousands separator
        {"-7.000", -7.0, -7.0},  {"-3,25", none, -3.25}, {" 0.2 ", 0.2, 0.2},
        {"1.234,5", none, none}, {"", none, none},       {"abc", none, none},
        {"nan", none, none},     {"-inf", none, none},   {"1e400", none, none},
        {"-", none, none},       {"5.", 5.0, 5.0},       {"-0.5", -0.5, -0.5},
        {"1e3", 1000.0, 1000.0}, {"--1", none, none},    {"1-", none, none},
        {"0.1.2", none, none},   {"12 5", none, none},
    };
    for (const StoredCase& c : cases) {
        const QString 文本 = QString::fromUtf8(c.文本);
        EXPECT_EQ(存储数值(文本, C), c.C值) << c.文本;
        EXPECT_EQ(存储数值(文本, De), c.De值) << c.文本;
    }
}

// What the locale itself reads, failing that the C locale, without group separators.
std::optional<double> 按区域读(const QString& 文本, const QLocale& 严格) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double 值 = 严格.toDouble(文本, &ok);
    if (!ok)
        值 = c.toDouble(文本, &ok);
    return ok ? std::optional<double>(值) : std::nullopt;
}

// Stored numbers in their usual form are read straight; the result must be the locale's own.
TEST(StoredNumber, UsualFormReadsAsTheLocaleReadsIt) {
    const QLocale locales[] = {C, De, QLocale(QLocale::Swedish, QLocale::Sweden),
                               QLocale(QLocale::Arabic, QLocale::Egypt)};
    for (const QLocale& 区域 : locales) {
        QLocale 严格 = 区域;
        严格.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
        const StoredNumberReader 读(区域);
        for (int k = -20000; k <= 20000; k += 7) {
            for (const int 位数 : {0, 1, 3}) {
                const double 值 = k / 997.0;
                const QString 文本 = 严格.toString(值, 'f', 位数);
                ASSERT_EQ(读(文本), 按区域读(文本, 严格)) << 文本.toStdString();
            }
        }
    }
}

TEST(StatisticsAccumulator, UnreadableRowsCountButStayOutOfTheFigures) {
    StatisticsAccumulator 累计(6, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double 读数 : {nan, 5.0, std::numeric_limits<double>::infinity(), -7.0, 3.0})
        累计.加入(读数);
    const TestStatistics 统计 = 累计.结果();
    EXPECT_EQ(统计.计数, 5);
    EXPECT_EQ(统计.无效数, 2);
    EXPECT_EQ(统计.最大值, 7.0);
    EXPECT_EQ(统计.最小值, 3.0);
    EXPECT_EQ(统计.平均值, 5.0);
    EXPECT_EQ(统计.超上限数, 1);
    EXPECT_EQ(统计.低下限数, 1);

    StatisticsAccumulator 全无效(6, 4);
    全无效.加入(nan);
    EXPECT_EQ(全无效.结果().计数, 1);
    EXPECT_FALSE(全无效.结果().最大值.has_value());
    EXPECT_FALSE(全无效.结果().平均值.has_value());
}

// The figures as six walks over the rows compute them, each from the first row.
TestStatistics SixWalks(const std::vector<double>& v, double 上限, double 下限) {
    TestStatistics r;
    r.计数 = static_cast<qint64>(v.size());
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
    double S = std::fabs(v[0]);
    for (std::size_t i = 1; i < v.size(); ++i)
        S = S + std::fabs(v[i]);
    for (const double x : v)
        r.超上限数 += std::fabs(上限) < std::fabs(x);
    for (const double x : v)
        r.低下限数 += std::fabs(下限) > std::fabs(x);
    r.最大值 = M;
    r.最小值 = m;
    r.平均值 = S / static_cast<double>(v.size());
    return r;
}

TEST(StatisticsAccumulator, OnePassEqualsTheSixWalksForAnyRows) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        const double 上限 =
            (round % 3 == 0 ? -1 : 1) * std::uniform_int_distribution(0, 40)(random) / 4.0;
        const double 下限 = std::uniform_int_distribution(-20, 20)(random) / 4.0;
        std::vector<double> v(
            static_cast<std::size_t>(std::uniform_int_distribution(0, 70)(random)));
        // Quarter steps hit the limits' magnitudes exactly now and then.
        for (double& x : v)
            x = std::uniform_int_distribution(-60, 60)(random) / 4.0 +
                (round % 2 ? std::uniform_real_distribution(0.0, 1e-3)(random) : 0.0);
        StatisticsAccumulator 累计(上限, 下限);
        for (const double x : v)
            累计.加入(x);
        const TestStatistics 一遍 = 累计.结果();
        const TestStatistics 六遍 = SixWalks(v, 上限, 下限);
        ASSERT_EQ(一遍.计数, 六遍.计数);
        ASSERT_EQ(一遍.最大值, 六遍.最大值);
        ASSERT_EQ(一遍.最小值, 六遍.最小值);
        ASSERT_EQ(一遍.平均值, 六遍.平均值);
        ASSERT_EQ(一遍.超上限数, 六遍.超上限数) << round;
        ASSERT_EQ(一遍.低下限数, 六遍.低下限数) << round;
    }
}

} // namespace
} // namespace gauge
