#include "measurement_statistics.h"

#include <cmath>

namespace gauge::stats {

StatisticsAccumulator::StatisticsAccumulator(double upperLimit, double lowerLimit)
    : FUpper(std::fabs(upperLimit)), FLower(std::fabs(lowerLimit)) {}

void StatisticsAccumulator::Add(double reading) {
    ++FResult.Count;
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
    if (FUpper < magnitude)
        ++FResult.AboveUpper;
    if (FLower > magnitude)
        ++FResult.BelowLower;
}

MeasurementStatistics StatisticsAccumulator::Result() const {
    MeasurementStatistics result = FResult;
    const qint64 validCount = result.Count - result.Unreadable;
    if (validCount > 0)
        result.Average = FSum / static_cast<double>(validCount);
    return result;
}

QString FigureText(double value, const QLocale& locale) {
    QLocale format = locale;
    format.setNumberOptions(format.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = format.toString(value, 'f', 3);
    const QString decimalPoint = format.decimalPoint();
    if (text.contains(decimalPoint)) {
        while (text.endsWith(format.zeroDigit()))
            text.chop(format.zeroDigit().size());
        if (text.endsWith(decimalPoint))
            text.chop(decimalPoint.size());
    }
    // A small negative value that rounds to zero reads as zero, not as "-0".
    const QString minus = format.negativeSign();
    if (text.startsWith(minus) && QStringView(text).mid(minus.size()) == format.toString(0))
        text.remove(0, minus.size());
    return text;
}

} // namespace gauge::stats
