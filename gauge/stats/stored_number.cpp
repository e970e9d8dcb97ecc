#include "stored_number.h"

#include <charconv>
#include <cmath>

namespace gauge::stats {
namespace {

QLocale RejectingGroups(QLocale locale) {
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}

std::optional<double> ReadNumber(QStringView text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The form every stored number of the application takes, "-12.500" or "0,2": a minus sign,
// digits, a decimal separator and digits. Read straight with from_chars, which rounds as the
// locale's reading does; any other form goes the locale's way. Returns false for other forms.
bool ReadPlainForm(QStringView text, QChar decimalPoint, double& value) {
    constexpr qsizetype longest = 64;
    if (text.isEmpty() || text.size() > longest)
        return false;
    char chars[longest];
    qsizetype position = 0;
    bool hasPoint = false;
    bool digitBefore = false;
    bool endsInDigit = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            chars[position] = static_cast<char>(c.unicode());
            digitBefore = endsInDigit = true;
        } else if (c == u'-' && position == 0) {
            chars[position] = '-';
        } else if ((c == decimalPoint || c == u'.') && !hasPoint && digitBefore) {
            chars[position] = '.';
            hasPoint = true;
            endsInDigit = false;
        } else {
            return false;
        }
        ++position;
    }
    if (!endsInDigit)
        return false;
    return std::from_chars(chars, chars + position, value).ec == std::errc();
}

} // namespace

StoredNumberReader::StoredNumberReader(const QLocale& locale)
    : FLocale(RejectingGroups(locale)), FC(RejectingGroups(QLocale::c())) {
    // Only where the locale writes numbers with ASCII digits and minus does the common form
    // read the same both ways.
    const QString decimalPoint = FLocale.decimalPoint();
    FPlainForm =
        FLocale.zeroDigit() == u"0" && FLocale.negativeSign() == u"-" && decimalPoint.size() == 1;
    FDecimalPoint = FPlainForm ? decimalPoint.front() : QChar(u'.');
}

std::optional<double> StoredNumberReader::operator()(QStringView text) const {
    const QStringView digits = text.trimmed();
    double value = 0.0;
    if (FPlainForm && ReadPlainForm(digits, FDecimalPoint, value))
        return value;
    if (const auto value = ReadNumber(digits, FLocale))
        return value;
    return ReadNumber(digits, FC);
}

std::optional<double> StoredNumber(const QString& text, const QLocale& locale) {
    return StoredNumberReader(locale)(text);
}

} // namespace gauge::stats
