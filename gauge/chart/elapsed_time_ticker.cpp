#include "elapsed_time_ticker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gauge::chart {
namespace {

struct NiceStep {
    double seconds;
    int minorTicks;
};

// Below a day; longer spans step by 1, 2 or 5 times a power of ten days.
constexpr std::array<NiceStep, 29> Steps{{
    {0.001, 4}, {0.002, 1}, {0.005, 4}, {0.01, 4},  {0.02, 1},  {0.05, 4}, {0.1, 4},  {0.2, 1},
    {0.5, 4},   {1, 4},     {2, 1},     {5, 4},     {10, 1},    {15, 2},   {20, 1},   {30, 2},
    {60, 3},    {120, 1},   {300, 4},   {600, 1},   {900, 2},   {1200, 1}, {1800, 2}, {3600, 3},
    {7200, 1},  {10800, 2}, {21600, 1}, {43200, 3}, {86400, 3},
}};

int DecimalsFor(double stepSeconds) {
    if (stepSeconds >= 1.0)
        return 0;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(stepSeconds) - 1e-9)), 1, 3);
}

QString TwoDigits(long long value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ElapsedTimeText(double seconds, int decimals, const QLocale& locale) {
    if (!std::isfinite(seconds))
        return QStringLiteral("--:--:--");
    decimals = std::clamp(decimals, 0, 3);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Rounded once to the shown resolution, so that 0.2 * 5 reads 00:00:01 and not 00:00:00.
    const long long units = std::llround(std::abs(seconds) * static_cast<double>(scale));
    const long long whole = units / scale;
    QString text = units != 0 && seconds < 0 ? QStringLiteral("-") : QString();
    text += TwoDigits(whole / 3600) + QLatin1Char(':') + TwoDigits(whole / 60 % 60) +
            QLatin1Char(':') + TwoDigits(whole % 60);
    if (decimals > 0)
        text += locale.decimalPoint() +
                QStringLiteral("%1").arg(units % scale, decimals, 10, QLatin1Char('0'));
    return text;
}

double ElapsedTimeTicker::StepFor(double spanSeconds, int tickCount) {
    const double wanted = spanSeconds / std::max(tickCount, 1);
    for (const NiceStep& step : Steps)
        if (step.seconds >= wanted)
            return step.seconds;
    const double days = wanted / time_base::SecondsPerDay;
    const double magnitude = std::pow(10.0, std::floor(std::log10(days)));
    for (const double mantissa : {1.0, 2.0, 5.0})
        if (mantissa * magnitude >= days)
            return mantissa * magnitude * time_base::SecondsPerDay;
    return 10.0 * magnitude * time_base::SecondsPerDay;
}

double ElapsedTimeTicker::getTickStep(const QCPRange& range) {
    const double step = StepFor(range.size() * time_base::SecondsPerDay, mTickCount);
    FDecimals = DecimalsFor(step);
    return step / time_base::SecondsPerDay;
}

int ElapsedTimeTicker::getSubTickCount(double tickStep) {
    const double seconds = tickStep * time_base::SecondsPerDay;
    for (const NiceStep& step : Steps)
        if (std::abs(step.seconds - seconds) <= step.seconds * 1e-6)
            return step.minorTicks;
    // Several days: steps of 1 or 5 days split in fifths, of 2 days in halves.
    return std::abs(getMantissa(seconds / time_base::SecondsPerDay) - 2.0) < 1e-6 ? 1 : 4;
}

QVector<double> ElapsedTimeTicker::createTickVector(double tickStep, const QCPRange& range) {
    // A tick that misses an end of the range by a rounding error of the day fraction (10
    // minutes are 1/144 day) still belongs to it: it is put on the end, not trimmed away.
    QVector<double> ticks = QCPAxisTicker::createTickVector(tickStep, range);
    const double tolerance = tickStep * 1e-6;
    for (double& tick : ticks)
        for (const double end : {range.lower, range.upper})
            if (std::abs(tick - end) <= tolerance)
                tick = end;
    return ticks;
}

QString ElapsedTimeTicker::getTickLabel(double tick, const QLocale& locale, QChar, int) {
    return ElapsedTimeText(tick * time_base::SecondsPerDay, FDecimals, locale);
}

} // namespace gauge::chart
