#include "register_map.h"

#include "display_tables.h"

#include <cmath>

namespace gauge {
namespace {

QString 转文本(std::string_view 表项) {
    return QString::fromUtf8(表项.data(), static_cast<qsizetype>(表项.size()));
}

} // namespace

double 换算浮点数(std::uint16_t 高字, std::uint16_t 低字) {
    return static_cast<double>(protocol::DecodeFloat(高字, 低字));
}

RegisterMap::RegisterMap(const QLocale& 区域) : F区域(区域) {
    F区域.setNumberOptions(F区域.numberOptions() | QLocale::OmitGroupSeparator);
}

void RegisterMap::解码应答(protocol::RegisterView 寄存器) {
    using namespace protocol;
    const auto 值 = [&](std::size_t 起始) { return 换算浮点数(寄存器[起始], 寄存器[起始 + 1]); };
    const std::uint16_t 量程索引 = 寄存器[CapacityIndexRegister];
    const std::uint16_t 单位索引 = 寄存器[UnitIndexRegister];

    显示型号(量程索引);
    显示单位(单位索引);
    if (const auto 小数位数 = 根据量程和单位计算小数位数(量程索引, 单位索引))
        F小数位数 = *小数位数;
    显示读数(值(ReadingRegister));
    显示上限(值(UpperLimitRegister));
    显示下限(值(LowerLimitRegister));
    显示最小存储值(值(MinStoredRegister));
    显示峰值最小保持值(值(MinPeakHoldRegister));
    显示重力加速度值(值(GravityRegister));
}

void RegisterMap::显示型号(std::uint16_t 量程索引) {
    if (const auto 量程 = 量程文本(量程索引))
        F文本.型号显示 = 转文本(型号前缀()) + 转文本(*量程);
}

void RegisterMap::显示单位(std::uint16_t 单位索引) {
    if (const auto 单位 = 单位文本(单位索引)) {
        F文本.单位显示0 = 转文本(*单位);
        F文本.单位显示1 = F文本.单位显示0;
    }
}

void RegisterMap::显示读数(double 值) {
    F文本.实时读数显示 = 格式化(值);
}

void RegisterMap::显示上限(double 值) {
    F文本.上限显示 = 格式化(值);
    F上限 = 值;
}

void RegisterMap::显示下限(double 值) {
    F文本.下限显示 = 格式化(值);
    F下限 = 值;
}

void RegisterMap::显示最小存储值(double 值) {
    F文本.最小存储值显示 = 格式化(值);
}

void RegisterMap::显示峰值最小保持值(double 值) {
    F文本.最小峰值保持值显示 = 格式化(值);
}

void RegisterMap::显示重力加速度值(double 值) {
    F文本.重力加速度值显示 = 格式化(值);
}

QString RegisterMap::格式化(double 值) const {
    const QString 零 = F区域.toString(0.0, 'f', F小数位数);
    // A small negative value that rounds to zero reads as zero, not as "-0.000".
    if (std::signbit(值) && F区域.toString(-值, 'f', F小数位数) == 零)
        return 零;
    return F区域.toString(值, 'f', F小数位数);
}

} // namespace gauge
