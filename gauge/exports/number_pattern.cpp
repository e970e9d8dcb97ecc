/*
 * Parses a number pattern once into its prefix and suffix, the integer pattern, the least integer
 * digits, the group size and the least and most decimals, then formats doubles and integers from
 * these fields. Both Format overloads produce only a digit string and a sign. Assemble adds the
 * padding, grouping, separators and affixes. DecimalsOf picks the decimals for a computed value,
 * and SpreadsheetFormat turns the same fields back into a spreadsheet number format.
 */
#include "number_pattern.h"

#include "export_error.h"
#include "numbers/number_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace gauge::exports {
namespace {

// Once the first '#' or '0' is found, the digit run goes on through any mix of these characters.
bool IsPlaceholder(QChar c) {
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

// The literal text of a part of a pattern: quotes removed, a backslash keeps the next character.
QString Literal(QStringView part) {
    // Quotes toggle quoting and are dropped, and a backslash outside quotes keeps the next
    // character as it stands, so a backslash before '#' gives '#'.
    QString text;
    bool quoted = false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\') && !quoted && i + 1 < part.size())
            text += part[++i];
        else
            text += c;
    }
    return text;
}

QString QuotedForSpreadsheet(const QString& literal) {
    // Inner quotes are dropped rather than escaped, and the rest is wrapped in one pair of quotes,
    // so the prefix ¥ becomes "¥".
    if (literal.isEmpty())
        return {};
    QString text = literal;
    text.remove(QLatin1Char('"'));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

NumberPattern::NumberPattern(const QString& pattern) {
    // Only the first section counts: ours are never negative-specific.
    QStringView section(pattern);
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (section[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (section[i] == QLatin1Char(';') && !quoted) {
            section = section.left(i);
            break;
        }
    }
    qsizetype begin = 0;
    quoted = false;
    // The run starts at the first '#' or '0' outside quotes, so digits inside quoted text stay in
    // the prefix.
    for (; begin < section.size(); ++begin) {
        if (section[begin] == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted &&
                 (section[begin] == QLatin1Char('#') || section[begin] == QLatin1Char('0')))
            break;
    }
    if (begin == section.size())
        throw ExportError(
            QStringLiteral("The number format \"%1\" has no digit in it.").arg(pattern));
    qsizetype end = begin;
    // For "¥#,###,##0.00" the run starts after ¥ and reaches the end, leaving an empty suffix.
    while (end < section.size() && IsPlaceholder(section[end]))
        ++end;
    FPrefix = Literal(section.left(begin));
    FSuffix = Literal(section.mid(end));

    const QStringView core = section.mid(begin, end - begin);
    const qsizetype point = core.indexOf(QLatin1Char('.'));
    const QStringView integer = point < 0 ? core : core.left(point);
    const QStringView fraction = point < 0 ? QStringView() : core.mid(point + 1);
    FIntegerPattern = integer.toString();
    // In "#,###,##0" the integer part holds one '0', so at least one digit is written. Three
    // characters follow the last comma, giving groups of 3.
    FMinIntegerDigits = int(integer.count(QLatin1Char('0')));
    const qsizetype lastComma = integer.lastIndexOf(QLatin1Char(','));
    if (lastComma >= 0) {
        FGroupSize = int(integer.size() - lastComma - 1);
        // A trailing comma, as in "#,", leaves nothing after it and falls back to groups of 3.
        if (FGroupSize == 0)
            FGroupSize = 3;
    }
    // For ".00#" the least is 2 and the most 3.
    FMinDecimals = int(fraction.count(QLatin1Char('0')));
    FMaxDecimals = FMinDecimals + int(fraction.count(QLatin1Char('#')));
}

QString NumberPattern::Format(double value, int decimals, const QString& decimalSeparator,
                              const QString& groupSeparator) const {
    const int shown = std::clamp(std::max(decimals, FMinDecimals), 0, numbers::MostDecimals);
    // The magnitude is formatted and the sign decided apart, so that a value rounded to zero loses
    // its minus.
    const QString digits = QString::number(std::fabs(value), 'f', shown);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // -0.001 written with two decimals is 0.00, not -0.00.
    const bool negative =
        std::signbit(value) && std::any_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('1') && c <= QLatin1Char('9');
        });
    return Assemble(negative, integer, fraction, decimalSeparator, groupSeparator);
}

QString NumberPattern::Format(qint64 value, const QString& decimalSeparator,
                              const QString& groupSeparator) const {
    // Taken in unsigned arithmetic so that the smallest qint64, whose negation overflows, still
    // yields its digits.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // Integers get exactly the pattern's least decimals, all zeros: 1234 under "#,##0.00" gives
    // 1,234.00.
    return Assemble(value < 0, QString::number(magnitude), QString(FMinDecimals, QLatin1Char('0')),
                    decimalSeparator, groupSeparator);
}

QString NumberPattern::Assemble(bool negative, QString integerDigits, const QString& decimalDigits,
                                const QString& decimalSeparator,
                                const QString& groupSeparator) const {
    // With no '0' in the integer part a lone zero is dropped: 0.5 under "#.00" gives .50.
    if (FMinIntegerDigits == 0 && integerDigits == QLatin1String("0"))
        integerDigits.clear();
    if (integerDigits.size() < FMinIntegerDigits)
        integerDigits.prepend(QString(FMinIntegerDigits - integerDigits.size(), QLatin1Char('0')));
    if (FGroupSize > 0 && !groupSeparator.isEmpty()) {
        // Separators go in from the right, so earlier positions do not shift: 1234567 takes them
        // at 4 and then 1, giving 1,234,567.
        for (qsizetype at = integerDigits.size() - FGroupSize; at > 0; at -= FGroupSize)
            integerDigits.insert(at, groupSeparator);
    }
    QString text;
    // The minus goes before the prefix: -5 under "¥#,###,##0.00" gives -¥5.00.
    if (negative)
        text += QLatin1Char('-');
    text += FPrefix;
    text += integerDigits;
    if (!decimalDigits.isEmpty())
        text += decimalSeparator + decimalDigits;
    text += FSuffix;
    return text;
}

int NumberPattern::DecimalsOf(double value) const {
    const double scale = std::pow(10.0, FMaxDecimals);
    // Rounding first drops noise beyond the most decimals: with at most 2, 0.1 + 0.2 becomes 0.3
    // and needs 1 decimal, raised to the least when that is higher.
    const double rounded = std::round(value * scale) / scale;
    return std::clamp(numbers::ShortestDecimals(rounded), FMinDecimals, FMaxDecimals);
}

QString NumberPattern::SpreadsheetFormat(int decimals) const {
    const int shown = std::clamp(std::max(decimals, FMinDecimals), 0, numbers::MostDecimals);
    QString format = QuotedForSpreadsheet(FPrefix) + FIntegerPattern;
    // A pattern such as ".00" has an empty integer pattern, so a '#' is put in its place to give
    // the format an integer part.
    if (FIntegerPattern.isEmpty())
        format += QLatin1Char('#');
    // Decimals are written only as '0's here, so '#' decimals of the pattern become fixed ones in
    // the spreadsheet format.
    if (shown > 0)
        format += QLatin1Char('.') + QString(shown, QLatin1Char('0'));
    return format + QuotedForSpreadsheet(FSuffix);
}

} // namespace gauge::exports
