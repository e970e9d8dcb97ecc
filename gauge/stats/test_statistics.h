#pragma once
// The figures of a test against its limits, over the magnitudes of its readings: count,
// largest, smallest and average magnitude, and the readings strictly beyond each limit.
// One pass over the rows in PID order gives what a walk per figure would: both extremes start
// from the first reading, every row counts once, and no counter wraps.

#include <QLocale>
#include <QString>
#include <optional>

namespace gauge {

struct TestStatistics {
    qint64 计数 = 0;   // every row of the test
    qint64 无效数 = 0; // rows whose reading is no finite number: counted, but in no figure
    // None while no reading is a number (a test without rows, for one).
    std::optional<double> 最大值;
    std::optional<double> 最小值;
    std::optional<double> 平均值; // over the readings that are numbers
    qint64 超上限数 = 0;          // |upper limit| < |reading|
    qint64 低下限数 = 0;          // |lower limit| > |reading|
};

class StatisticsAccumulator {
public:
    StatisticsAccumulator(double 上限, double 下限);

    // One row, in PID order. A reading that is not finite (NaN stands for a stored text that
    // is no number) is counted as a row and left out of every figure, so that one bad row
    // neither stops the figures nor drags the smallest magnitude to 0.
    void 加入(double 读数);
    TestStatistics 结果() const;

private:
    double F上限;
    double F下限;
    TestStatistics F结果;
    double F总和 = 0.0;
};

// A figure as the statistics show it: "0.###" in the locale, without a thousands separator.
QString 统计值文本(double 值, const QLocale& 区域 = QLocale());

} // namespace gauge
