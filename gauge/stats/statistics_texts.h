#pragma once
// The nine value cells of the statistics dialog, as texts.

#include "test_statistics.h"

#include <QLocale>
#include <QString>

namespace gauge {

// The text of a figure that has no value (a test without readings).
inline constexpr char 无值文本[] = "-";

struct StatisticsTexts {
    QString 单位;     // "Unit": the test's unit as stored
    QString 上限;     // "Up limit": the stored limit, see 限值文本
    QString 下限;     // "Down limit"
    QString 最大值;   // "Max": "0.###"
    QString 最小值;   // "Min": "0.###"
    QString 平均值;   // "Average": "0.###"
    QString 计数;     // "Counter": every row, in decimal
    QString 超上限数; // "> Up limit", in decimal
    QString 低下限数; // "< Down limit", in decimal
};

StatisticsTexts 统计文本(const QString& 单位, double 上限, double 下限, const TestStatistics& 统计,
                         const QLocale& 区域 = QLocale());

// A stored limit as a number field shows itself: the shortest text that reads back as the
// same number, in the locale ("10.6", "10,6", "4"), without a thousands separator; an
// exponent only for magnitudes below 1e-5 or from 1e15 on.
QString 限值文本(double 值, const QLocale& 区域 = QLocale());

} // namespace gauge
