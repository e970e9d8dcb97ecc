/*
 * Computes a test's figures in one pass and formats them. The constructor keeps the limits as
 * magnitudes. Add updates the counts, extremes, running sum and limit counters for each row.
 * Result derives the average only when asked, so it may be called at any point and any number of
 * times. FigureText is the "0.###" form the statistics texts use.
 */
#include "measurement_statistics.h"

#include "numbers/number_text.h"

#include <cmath>

namespace gauge::stats {

// Comparisons are on magnitudes, so a lower limit of -4.5 acts as 4.5.
StatisticsAccumulator::StatisticsAccumulator(double upperLimit, double lowerLimit)
    : FUpper(std::fabs(upperLimit)), FLower(std::fabs(lowerLimit)) {}

void StatisticsAccumulator::Add(double reading) {
    ++FResult.Count;
    // Count is raised before this check, so NaN and infinite rows still count as rows.
    if (!std::isfinite(reading)) {
        ++FResult.Unreadable;
        return;
    }
    const double magnitude = std::fabs(reading);
    // The first reading starts both extremes; later ones replace them only when strictly beyond.
    if (!FResult.Max || magnitude > *FResult.Max)
        FResult.Max = magnitude;
    if (!FResult.Min || magnitude < *FResult.Min)
        FResult.Min = magnitude;
    FSum += magnitude;
    // Both tests are strict: a reading whose magnitude equals a limit's counts in neither counter.
    if (FUpper < magnitude)
        ++FResult.AboveUpper;
    if (FLower > magnitude)
        ++FResult.BelowLower;
}

MeasurementStatistics StatisticsAccumulator::Result() const {
    MeasurementStatistics result = FResult;
    // Unreadable rows are left out of the divisor. With no valid row, Average stays none and
    // nothing is divided by zero.
    const qint64 validCount = result.Count - result.Unreadable;
    if (validCount > 0)
        result.Average = FSum / static_cast<double>(validCount);
    return result;
}

QString FigureText(double value, const QLocale& locale) {
    if (numbers::NeedsExponent(value))
        return numbers::ExponentText(value, locale);
    // Three decimals, then trailing zeros are stripped: "3.100" becomes "3.1", and "99.9999"
    // becomes "100.000", then "100.", then "100". The check that a decimal point is present keeps
    // the zeros of a text without one.
    QString text = numbers::Fixed(value, 3, locale);
    const QString decimalPoint = locale.decimalPoint();
    if (text.contains(decimalPoint)) {
        // zeroDigit is a string, so chopping by its size also handles a locale whose digit takes
        // more than one unit.
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(decimalPoint))
            text.chop(decimalPoint.size());
    }
    return text;
}

} // namespace gauge::stats
