#pragma once
// The figures of a test against its limits, over the magnitudes of its readings: count,
// largest, smallest and average magnitude, and the readings strictly beyond each limit.
// One pass over the rows in PID order gives what a walk per figure would: both extremes start
// from the first reading, every row counts once, and no counter wraps.

#include <QLocale>
#include <QString>
#include <optional>

namespace gauge::stats {

struct MeasurementStatistics {
    qint64 Count = 0;      // every row of the test
    qint64 Unreadable = 0; // rows whose reading is no finite number: counted, but in no figure
    // None while no reading is a number (a test without rows, for one).
    std::optional<double> Max;
    std::optional<double> Min;
    std::optional<double> Average; // over the readings that are numbers
    qint64 AboveUpper = 0;         // |upper limit| < |reading|
    qint64 BelowLower = 0;         // |lower limit| > |reading|
};

class StatisticsAccumulator {
public:
    StatisticsAccumulator(double upperLimit, double lowerLimit);

    // One row, in PID order. A reading that is not finite (NaN stands for a stored text that
    // is no number) is counted as a row and left out of every figure, so that one bad row
    // neither stops the figures nor drags the smallest magnitude to 0.
    void Add(double reading);
    MeasurementStatistics Result() const;

private:
    double FUpper;
    double FLower;
    MeasurementStatistics FResult;
    double FSum = 0.0;
};

// A figure as the statistics show it: "0.###" in the locale, without a thousands separator;
// from numbers::ExponentFrom on the shortest text with an exponent.
QString FigureText(double value, const QLocale& locale = QLocale());

} // namespace gauge::stats
