#include "number_text.h"

#include <cmath>

namespace gauge {

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(
          (QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value"))
              .toStdString()) {}

QLocale 数值区域(const QLocale& 区域) {
    QLocale strict(区域);
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    return strict;
}

double 文本转数值(const QString& 文本, const QLocale& 区域) {
    // Display texts carry no group separator; accepting one would read "1.234" as 1234 under
    // a locale with a decimal comma.
    if (!(区域.numberOptions() & QLocale::RejectGroupSeparator))
        return 文本转数值(文本, 数值区域(区域));
    bool ok = false;
    const double value = 区域.toDouble(文本, &ok);
    if (!ok || !std::isfinite(value))
        throw ConversionError(文本);
    return value;
}

} // namespace gauge
