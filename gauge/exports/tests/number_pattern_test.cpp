// Number patterns and the reading of stored number texts.
#include "export_test_support.h"
#include "exports/export_cell.h"
#include "exports/export_error.h"
#include "exports/number_pattern.h"

#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

TEST(NumberPattern, WritesNumbersWithTheGivenSeparators) {
    const QString dot = QStringLiteral(".");
    const QString comma = QStringLiteral(",");
    const struct {
        const char* pattern;
        double value;
        int decimals;
        QString decimal, group, text;
    } cases[] = {
        {"#,###,##0.00", 12.5, 1, dot, comma, QStringLiteral("12.50")},
        // More decimals than the pattern asks for are kept, never cut.
        {"#,###,##0.00", 12.345, 3, dot, comma, QStringLiteral("12.345")},
        {"#,###,##0.00", 1234567.5, 1, dot, comma, QStringLiteral("1,234,567.50")},
        {"#,###,##0.00", -1234.5, 1, comma, dot, QStringLiteral("-1.234,50")},
        {"#,###,##0.00", -0.001, 0, dot, comma, QStringLiteral("0.00")},
        {"#,###,##0.00", 999.999, 2, dot, QString(), QStringLiteral("1000.00")},
        {"0.###", 0.5, 3, dot, comma, QStringLiteral("0.500")},
        {"¥#,###,##0.00", 1234, 0, dot, comma, QStringLiteral("¥1,234.00")},
        {"#.##", 0.5, 1, dot, comma, QStringLiteral(".5")},
        {"#,##0 \"N\"", 1500, 0, dot, QStringLiteral(" "), QStringLiteral("1 500 N")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberPattern(QString::fromUtf8(c.pattern))
                      .Format(c.value, c.decimals, c.decimal, c.group),
                  c.text)
            << c.pattern << " " << c.value;
    }
    EXPECT_EQ(NumberPattern(QStringLiteral("#,###,##0")).Format(qint64(-65535), dot, comma),
              QStringLiteral("-65,535"));
}

TEST(NumberPattern, RoundsComputedFiguresToThePattern) {
    const NumberPattern figure(QStringLiteral("0.###"));
    const struct {
        double value;
        QString text;
    } cases[] = {{12.34567, QStringLiteral("12.346")},
                 {3.1, QStringLiteral("3.1")},
                 {4, QStringLiteral("4")},
                 {2.0004, QStringLiteral("2")}};
    for (const auto& c : cases)
        EXPECT_EQ(
            figure.Format(c.value, figure.DecimalsOf(c.value), QStringLiteral("."), QString()),
            c.text);
}

TEST(NumberPattern, GivesSpreadsheetFormatsAndRefusesPatternsWithoutDigits) {
    const NumberPattern number(QStringLiteral("#,###,##0.00"));
    EXPECT_EQ(number.SpreadsheetFormat(0), QStringLiteral("#,###,##0.00"));
    EXPECT_EQ(number.SpreadsheetFormat(3), QStringLiteral("#,###,##0.000"));
    EXPECT_EQ(NumberPattern(QStringLiteral("#,###,##0")).SpreadsheetFormat(0),
              QStringLiteral("#,###,##0"));
    EXPECT_EQ(NumberPattern(QStringLiteral("¥#,##0.00")).SpreadsheetFormat(2),
              QStringLiteral("\"¥\"#,##0.00"));
    EXPECT_THROW(NumberPattern(QStringLiteral("abc")), ExportError);
}

TEST(NumberReader, ReadsStoredTextsWithTheLocaleThenTheCLocale) {
    const NumberReader german(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        std::optional<double> value;
        int decimals;
    } cases[] = {
        {"12,500", 12.5, 3},
        {"0,2", 0.2, 1},
        // No group separators in stored numbers: this is the C locale's 1.234.
        {"1.234", 1.234, 3},
        {"-7", -7.0, 0},
        {"OL", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"nan", std::nullopt, 0},
        {"inf", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const std::optional<ExportCell> cell = german(QString::fromUtf8(c.text));
        ASSERT_EQ(cell.has_value(), c.value.has_value()) << c.text;
        if (cell) {
            EXPECT_DOUBLE_EQ(cell->NumberValue, *c.value) << c.text;
            EXPECT_EQ(cell->Decimals, c.decimals) << c.text;
        }
    }
}

} // namespace
} // namespace gauge::exports
