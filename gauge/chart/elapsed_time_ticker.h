#pragma once
// Tick marks for the chart's axes. The time axis holds elapsed time in days (the chart's x unit)
// and labels it "hh:mm:ss"; the value axis keeps a fixed number of minor ticks.

#include "time_base/time_base.h"

#include <QLocale>
#include <QString>
#include <qcustomplot.h>

namespace gauge::chart {

// "hh:mm:ss" of an elapsed time in seconds, with `decimals` (0 to 3) digits of the second after
// the locale's decimal point. Hours keep counting past a day; a time before 0 gets a "-".
QString ElapsedTimeText(double seconds, int decimals = 0, const QLocale& locale = QLocale());

// Steps of whole seconds, minutes, hours or days that a clock reader expects (no 7 s or 40 min
// steps); a zoom below one second shows tenths, hundredths or thousandths of it.
class ElapsedTimeTicker : public QCPAxisTicker {
public:
    // The step in seconds that a range of `spanSeconds` gets with `tickCount` ticks asked for.
    static double StepFor(double spanSeconds, int tickCount);

protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                         int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    int FDecimals = 0; // of the labels for the step chosen last
};

// The ticker's own choice of major steps with a fixed number of minor ticks between them.
class MinorTickTicker : public QCPAxisTicker {
public:
    explicit MinorTickTicker(int minorTicks) : FMinorTicks(minorTicks) {}

protected:
    int getSubTickCount(double) override { return FMinorTicks; }

private:
    int FMinorTicks;
};

} // namespace gauge::chart
