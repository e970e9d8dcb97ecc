/*
 * Turns a test's limits and figures into the nine dialog texts. Figures go through FigureText, or
 * NoValueText when absent. Limits go through LimitText's shortest round-trip form. Counts are
 * plain decimal.
 */
#include "statistics_texts.h"

#include "numbers/number_text.h"

#include <cmath>

namespace gauge::stats {
namespace {

// An absent figure, as for a test without readable rows, shows as "-".
QString OptionalFigureText(const std::optional<double>& value, const QLocale& locale) {
    return value ? FigureText(*value, locale) : QString::fromLatin1(NoValueText);
}

} // namespace

StatisticsTexts MakeStatisticsTexts(const QString& unit, double upperLimit, double lowerLimit,
                                    const MeasurementStatistics& statistics,
                                    const QLocale& locale) {
    StatisticsTexts text;
    text.Unit = unit;
    text.UpperLimit = LimitText(upperLimit, locale);
    text.LowerLimit = LimitText(lowerLimit, locale);
    text.Max = OptionalFigureText(statistics.Max, locale);
    text.Min = OptionalFigureText(statistics.Min, locale);
    text.Average = OptionalFigureText(statistics.Average, locale);
    // QString::number ignores the locale, so 70000 stays "70000" even under de_DE.
    text.Count = QString::number(statistics.Count);
    text.AboveUpper = QString::number(statistics.AboveUpper);
    text.BelowLower = QString::number(statistics.BelowLower);
    return text;
}

QString LimitText(double value, const QLocale& locale) {
    QLocale format = locale;
    // A copy of the locale gets OmitGroupSeparator, so the caller's locale is untouched.
    format.setNumberOptions(format.numberOptions() | QLocale::OmitGroupSeparator);
    // -0.0 compares equal to 0.0, and assigning positive zero drops the sign.
    if (value == 0.0)
        value = 0.0; // no "-0"
    const double magnitude = std::fabs(value);
    // Nonzero magnitudes below 1e-5 switch to an exponent (1e-7 gives "1e-07"). Zero is excluded
    // so that it stays "0".
    if (numbers::NeedsExponent(value) || (magnitude != 0.0 && magnitude < 1e-5))
        return numbers::ExponentText(value, format);
    // FloatingPointShortest gives the fewest digits that read back as the same double, so 0.1 +
    // 0.2 shows as "0.30000000000000004".
    return format.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace gauge::stats
