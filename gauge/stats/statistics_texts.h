#pragma once
// The nine value cells of the statistics dialog, as texts.

#include "measurement_statistics.h"

#include <QLocale>
#include <QString>

namespace gauge::stats {

// The text of a figure that has no value (a test without readings).
inline constexpr char NoValueText[] = "-";

struct StatisticsTexts {
    QString Unit;       // "Unit": the test's unit as stored
    QString UpperLimit; // "Up limit": the stored limit, see LimitText
    QString LowerLimit; // "Down limit"
    QString Max;        // "Max": "0.###"
    QString Min;        // "Min": "0.###"
    QString Average;    // "Average": "0.###"
    QString Count;      // "Counter": every row, in decimal
    QString AboveUpper; // "> Up limit", in decimal
    QString BelowLower; // "< Down limit", in decimal
};

StatisticsTexts MakeStatisticsTexts(const QString& unit, double upperLimit, double lowerLimit,
                                    const MeasurementStatistics& statistics,
                                    const QLocale& locale = QLocale());

// A stored limit as a number field shows itself: the shortest text that reads back as the
// same number, in the locale ("10.6", "10,6", "4"), without a thousands separator; an
// exponent only for magnitudes below 1e-5 or from numbers::ExponentFrom on.
QString LimitText(double value, const QLocale& locale = QLocale());

} // namespace gauge::stats
