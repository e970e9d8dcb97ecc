#include "test_statistics.h"

#include <cmath>

namespace gauge {

StatisticsAccumulator::StatisticsAccumulator(double 上限, double 下限)
    : F上限(std::fabs(上限)), F下限(std::fabs(下限)) {}

void StatisticsAccumulator::加入(double 读数) {
    ++F结果.计数;
    if (!std::isfinite(读数)) {
        ++F结果.无效数;
        return;
    }
    const double 幅值 = std::fabs(读数);
    // The first reading starts both extremes; later ones replace them only when strictly beyond.
    if (!F结果.最大值 || 幅值 > *F结果.最大值)
        F结果.最大值 = 幅值;
    if (!F结果.最小值 || 幅值 < *F结果.最小值)
        F结果.最小值 = 幅值;
    F总和 += 幅值;
    if (F上限 < 幅值)
        ++F结果.超上限数;
    if (F下限 > 幅值)
        ++F结果.低下限数;
}

TestStatistics StatisticsAccumulator::结果() const {
    TestStatistics 结果 = F结果;
    const qint64 有效数 = 结果.计数 - 结果.无效数;
    if (有效数 > 0)
        结果.平均值 = F总和 / static_cast<double>(有效数);
    return 结果;
}

QString 统计值文本(double 值, const QLocale& 区域) {
    QLocale 格式 = 区域;
    格式.setNumberOptions(格式.numberOptions() | QLocale::OmitGroupSeparator);
    QString 文本 = 格式.toString(值, 'f', 3);
    const QString 小数点 = 格式.decimalPoint();
    if (文本.contains(小数点)) {
        while (文本.endsWith(格式.zeroDigit()))
            文本.chop(格式.zeroDigit().size());
        if (文本.endsWith(小数点))
            文本.chop(小数点.size());
    }
    // A small negative value that rounds to zero reads as zero, not as "-0".
    const QString 负号 = 格式.negativeSign();
    if (文本.startsWith(负号) && QStringView(文本).mid(负号.size()) == 格式.toString(0))
        文本.remove(0, 负号.size());
    return 文本;
}

} // namespace gauge
