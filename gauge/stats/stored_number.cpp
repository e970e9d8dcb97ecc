#include "stored_number.h"

#include <charconv>
#include <cmath>

namespace gauge {
namespace {

QLocale 拒绝分组(QLocale 区域) {
    区域.setNumberOptions(区域.numberOptions() | QLocale::RejectGroupSeparator);
    return 区域;
}

std::optional<double> 读数值(QStringView 文本, const QLocale& 区域) {
    bool ok = false;
    const double 值 = 区域.toDouble(文本, &ok);
    if (!ok || !std::isfinite(值))
        return std::nullopt;
    return 值;
}

// The form every stored number of the application takes, "-12.500" or "0,2": a minus sign,
// digits, a decimal separator and digits. Read straight with from_chars, which rounds as the
// locale's reading does; any other form goes the locale's way. Returns false for other forms.
bool 读常见形式(QStringView 文本, QChar 小数点, double& 值) {
    constexpr qsizetype 最长 = 64;
    if (文本.isEmpty() || 文本.size() > 最长)
        return false;
    char 字符[最长];
    qsizetype 位置 = 0;
    bool 有小数点 = false;
    bool 前有数字 = false;
    bool 末为数字 = false;
    for (const QChar c : 文本) {
        if (c >= u'0' && c <= u'9') {
            字符[位置] = static_cast<char>(c.unicode());
            前有数字 = 末为数字 = true;
        } else if (c == u'-' && 位置 == 0) {
            字符[位置] = '-';
        } else if ((c == 小数点 || c == u'.') && !有小数点 && 前有数字) {
            字符[位置] = '.';
            有小数点 = true;
            末为数字 = false;
        } else {
            return false;
        }
        ++位置;
    }
    if (!末为数字)
        return false;
    return std::from_chars(字符, 字符 + 位置, 值).ec == std::errc();
}

} // namespace

StoredNumberReader::StoredNumberReader(const QLocale& 区域)
    : F区域(拒绝分组(区域)), FC(拒绝分组(QLocale::c())) {
    // Only where the locale writes numbers with ASCII digits and minus does the common form
    // read the same both ways.
    const QString 小数点 = F区域.decimalPoint();
    F常见形式 = F区域.zeroDigit() == u"0" && F区域.negativeSign() == u"-" && 小数点.size() == 1;
    F小数点 = F常见形式 ? 小数点.front() : QChar(u'.');
}

std::optional<double> StoredNumberReader::operator()(QStringView 文本) const {
    const QStringView 数字 = 文本.trimmed();
    double 值 = 0.0;
    if (F常见形式 && 读常见形式(数字, F小数点, 值))
        return 值;
    if (const auto 值 = 读数值(数字, F区域))
        return 值;
    return 读数值(数字, FC);
}

std::optional<double> 存储数值(const QString& 文本, const QLocale& 区域) {
    return StoredNumberReader(区域)(文本);
}

} // namespace gauge
