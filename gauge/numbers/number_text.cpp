/*
 * Converts between doubles and display text under a QLocale. Both formatting (Fixed) and parsing
 * (ParseDisplay, Reader) first turn group separators off through Strict, so grouped digits are
 * neither written nor accepted. Reader tries a plain-form path with std::from_chars when the
 * locale uses ASCII digits, '-' and a one-character decimal point. After that it tries the locale
 * and then the C locale. It also reports how many decimals the text had, capped at MostDecimals.
 */
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace gauge::numbers {
namespace {

// Both flags are required; otherwise ParseDisplay retries once with Strict, which sets both, so
// the recursion ends after one level.
bool IsStrict(const QLocale& locale) {
    const auto wanted = QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator;
    return (locale.numberOptions() & wanted) == wanted;
}

std::optional<double> ReadIn(QStringView text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // Infinities and NaN are rejected even if the locale would parse them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The form every stored number of the application takes, "-12.500" or "0,2": a minus sign,
// digits, a decimal separator and digits. Read straight with from_chars, which rounds as the
// locale's reading does; any other form goes the locale's way.
std::optional<StoredNumber> ReadPlainForm(QStringView text, QChar decimalPoint) {
    // The limit also bounds the chars buffer, since each accepted QChar writes exactly one char.
    constexpr qsizetype longest = 64;
    if (text.isEmpty() || text.size() > longest)
        return std::nullopt;
    char chars[longest];
    qsizetype position = 0;
    qsizetype point = -1;
    bool digitBefore = false;
    bool endsInDigit = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            chars[position] = static_cast<char>(c.unicode());
            digitBefore = endsInDigit = true;
        } else if (c == u'-' && position == 0) {
            chars[position] = '-';
        } else if ((c == decimalPoint || c == u'.') && point < 0 && digitBefore) {
            chars[position] = '.';
            point = position;
            endsInDigit = false;
        } else {
            return std::nullopt;
        }
        ++position;
    }
    StoredNumber number;
    // endsInDigit rejects "12." and a lone "-".
    if (!endsInDigit || std::from_chars(chars, chars + position, number.Value).ec != std::errc())
        return std::nullopt;
    // Example: "-12.500" has position 7 and point 3, giving 3 decimals; trailing zeros count.
    number.Decimals = point < 0 ? 0 : std::min<int>(MostDecimals, int(position - point - 1));
    return number;
}

} // namespace

ConversionError::ConversionError(QStringView text)
    : std::runtime_error(
          QStringLiteral("'%1' is not a valid floating point value").arg(text).toStdString()) {}

QLocale Strict(QLocale locale) {
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator |
                            QLocale::OmitGroupSeparator);
    return locale;
}

double ParseDisplay(QStringView text, const QLocale& locale) {
    if (!IsStrict(locale))
        return ParseDisplay(text, Strict(locale));
    if (const auto value = ReadIn(text, locale))
        return *value;
    throw ConversionError(text);
}

// FC is a strict C locale used as the last fallback.
Reader::Reader(const QLocale& locale) : FLocale(Strict(locale)), FC(Strict(QLocale::c())) {
    // Only where the locale writes numbers with ASCII digits and minus does the plain form read
    // the same both ways.
    const QString decimalPoint = FLocale.decimalPoint();
    FPlainForm =
        FLocale.zeroDigit() == u"0" && FLocale.negativeSign() == u"-" && decimalPoint.size() == 1;
    FDecimalPoint = FPlainForm ? decimalPoint.front() : QChar(u'.');
}

std::optional<double> Reader::operator()(QStringView text) const {
    if (const auto number = WithDecimals(text))
        return number->Value;
    return std::nullopt;
}

std::optional<StoredNumber> Reader::WithDecimals(QStringView text) const {
    // Trimmed first, so surrounding whitespace does not make the plain path or the locale reading
    // fail.
    const QStringView digits = text.trimmed();
    if (FPlainForm)
        if (auto number = ReadPlainForm(digits, FDecimalPoint))
            return number;
    // The user's locale is tried before the C locale, so the C reading applies only to text the
    // user's locale rejects.
    for (const QLocale* locale : {&FLocale, &FC})
        if (const auto value = ReadIn(digits, *locale))
            return StoredNumber{*value, DecimalsInText(digits, locale->decimalPoint(), *value)};
    return std::nullopt;
}

std::optional<double> Read(QStringView text, const QLocale& locale) {
    return Reader(locale)(text);
}

QString Fixed(double value, int places, const QLocale& locale) {
    // The recursion ends after one level because Strict sets OmitGroupSeparator.
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator))
        return Fixed(value, places, Strict(locale));
    QString text = locale.toString(value, 'f', places);
    // A negative value that rounds to zero returns the zero text: -0.4 at 0 places formats 0.4 as
    // "0", which equals zero, so the result is "0"; -0.6 gives "1", so "-1" stays. std::signbit
    // also catches -0.0.
    if (std::signbit(value)) {
        const QString zero = locale.toString(0.0, 'f', places);
        if (locale.toString(-value, 'f', places) == zero)
            return zero;
    }
    return text;
}

bool NeedsExponent(double value) {
    // Non-finite values never need the exponent form.
    return std::isfinite(value) && std::fabs(value) >= ExponentFrom;
}

QString ExponentText(double value, const QLocale& locale) {
    return locale.toString(value, 'e', QLocale::FloatingPointShortest);
}

int ShortestDecimals(double value) {
    // QString::number always uses '.', so the search below does not depend on any locale.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : std::min<int>(MostDecimals, int(text.size() - point - 1));
}

int DecimalsInText(QStringView text, QStringView decimalPoint, double value) {
    // For text in exponent form, the decimals come from the value's shortest fixed form rather
    // than from the text.
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return ShortestDecimals(value);
    const qsizetype point = text.indexOf(decimalPoint);
    if (point < 0)
        return 0;
    int decimals = 0;
    // Counts digits right after the separator up to the first non-digit, then caps the count at
    // MostDecimals.
    for (qsizetype i = point + decimalPoint.size(); i < text.size() && text[i].isDigit(); ++i)
        ++decimals;
    return std::min(decimals, MostDecimals);
}

} // namespace gauge::numbers
