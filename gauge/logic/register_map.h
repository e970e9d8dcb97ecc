#pragma once
// The gauge's 18-register block and the display it produces: model, unit, decimal places and
// six values formatted with the user's locale settings. Pure logic; the main window owns one
// instance and copies the texts into its labels.

#include "gauge_protocol.h"

#include <QLocale>
#include <QString>
#include <cstdint>

namespace gauge {

// An IEEE 754 single from two registers, high word first, widened to double.
double 换算浮点数(std::uint16_t 高字, std::uint16_t 低字);

// The captions of the labels that show the block, named after the labels.
struct DisplayTexts {
    QString 型号显示;
    QString 单位显示0;
    QString 单位显示1;
    QString 实时读数显示;
    QString 上限显示;
    QString 下限显示;
    QString 最小存储值显示;
    QString 最小峰值保持值显示;
    QString 重力加速度值显示;
};

class RegisterMap {
public:
    // The locale is the user's unless a caller (a test) picks another.
    explicit RegisterMap(const QLocale& 区域 = QLocale());

    // One normal reply: model, unit, decimal places, then the six values with those places.
    // A capacity index above 18 or a unit index above 3 has no table entry: the labels it would
    // set and the decimal places stay as they were, and the values of that reply are formatted
    // with the places kept from before, so nothing is read outside the tables.
    void 解码应答(protocol::RegisterView 寄存器);

    void 显示型号(std::uint16_t 量程索引);
    void 显示单位(std::uint16_t 单位索引);
    void 显示读数(double 值);
    void 显示上限(double 值);
    void 显示下限(double 值);
    void 显示最小存储值(double 值);
    void 显示峰值最小保持值(double 值);
    void 显示重力加速度值(double 值);

    const DisplayTexts& 文本() const { return F文本; }
    std::uint8_t 当前小数位数() const { return F小数位数; }
    // The decoded limits, not the rounded texts: the chart scales and draws from them.
    double 当前上限() const { return F上限; }
    double 当前下限() const { return F下限; }

private:
    QString 格式化(double 值) const;

    QLocale F区域;
    DisplayTexts F文本;
    std::uint8_t F小数位数 = 0;
    double F上限 = 0.0;
    double F下限 = 0.0;
};

} // namespace gauge
