#include "statistics_texts.h"

#include <cmath>

namespace gauge {
namespace {

QString 可选统计值文本(const std::optional<double>& 值, const QLocale& 区域) {
    return 值 ? 统计值文本(*值, 区域) : QString::fromLatin1(无值文本);
}

} // namespace

StatisticsTexts 统计文本(const QString& 单位, double 上限, double 下限, const TestStatistics& 统计,
                         const QLocale& 区域) {
    StatisticsTexts 文本;
    文本.单位 = 单位;
    文本.上限 = 限值文本(上限, 区域);
    文本.下限 = 限值文本(下限, 区域);
    文本.最大值 = 可选统计值文本(统计.最大值, 区域);
    文本.最小值 = 可选统计值文本(统计.最小值, 区域);
    文本.平均值 = 可选统计值文本(统计.平均值, 区域);
    文本.计数 = QString::number(统计.计数);
    文本.超上限数 = QString::number(统计.超上限数);
    文本.低下限数 = QString::number(统计.低下限数);
    return 文本;
}

QString 限值文本(double 值, const QLocale& 区域) {
    QLocale 格式 = 区域;
    格式.setNumberOptions(格式.numberOptions() | QLocale::OmitGroupSeparator);
    if (值 == 0.0)
        值 = 0.0; // no "-0"
    const double 幅值 = std::fabs(值);
    const bool 定点 = 幅值 == 0.0 || (幅值 >= 1e-5 && 幅值 < 1e15);
    return 格式.toString(值, 定点 ? 'f' : 'g', QLocale::FloatingPointShortest);
}

} // namespace gauge
