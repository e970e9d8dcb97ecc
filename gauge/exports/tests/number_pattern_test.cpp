// Number patterns and the reading of stored number texts.
#include "export_test_support.h"
#include "exports/export_cell.h"
#include "exports/export_error.h"
#include "exports/number_pattern.h"

#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

// Each case gives a pattern, a value, a count of decimals to keep and the two separators. The
// pattern's decimals act as a floor: 12.5 with 1 decimal becomes "12.50", and 12.345 with 3 keeps
// all three. -0.001 at two decimals prints as "0.00" with no sign. An empty group separator writes
// no groups, so 999.999 rounds to "1000.00".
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
    // Streaming the raw char pointer puts the pattern text in the failure message, so the failing
    // case can be identified.
    for (const auto& c : cases) {
        EXPECT_EQ(NumberPattern(QString::fromUtf8(c.pattern))
                      .Format(c.value, c.decimals, c.decimal, c.group),
                  c.text)
            << c.pattern << " " << c.value;
    }
    // The qint64 overload takes no decimal count; with a pattern that has no decimal part it
    // writes only the sign, the digits and the groups.
    EXPECT_EQ(NumberPattern(QStringLiteral("#,###,##0")).Format(qint64(-65535), dot, comma),
              QStringLiteral("-65,535"));
}

// DecimalsOf picks how many of the pattern's three optional decimals a value needs. For example,
// 12.34567 needs all three and becomes "12.346". 2.0004 rounds to 2.000 and needs none, so it is
// written without a decimal point.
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

// SpreadsheetFormat(n) widens the decimal part to n places when n exceeds the pattern's own, and 0
// keeps the pattern as written. A literal prefix such as "¥" is put in double quotes for the
// spreadsheet. A pattern with no digit placeholders throws ExportError already in the constructor.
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

} // namespace
} // namespace gauge::exports
