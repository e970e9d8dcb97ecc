#include "number_text.h"

#include <cmath>

namespace gauge::capture {

ConversionError::ConversionError(const QString& text)
    : std::runtime_error(
          (QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value"))
              .toStdString()) {}

QLocale NumberLocale(const QLocale& locale) {
    QLocale strict(locale);
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    return strict;
}

double ParseDisplayNumber(const QString& text, const QLocale& locale) {
    // Display texts carry no group separator; accepting one would read "1.234" as 1234 under
    // a locale with a decimal comma.
    if (!(locale.numberOptions() & QLocale::RejectGroupSeparator))
        return ParseDisplayNumber(text, NumberLocale(locale));
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        throw ConversionError(text);
    return value;
}

} // namespace gauge::capture
