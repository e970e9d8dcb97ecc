#pragma once
// Number patterns of the kind "#,###,##0.00": '0' is a digit always written, '#' a digit
// written only when needed, a ',' among the integer digits asks for groups, '.' starts the
// decimals; text before and after the digits is written as it stands. The separators are
// given when formatting, so one pattern serves every regional setting.

#include <QString>
#include <QtGlobal>

namespace gauge::exports {

class NumberPattern {
public:
    // Raises ExportError for a pattern without any digit.
    explicit NumberPattern(const QString& pattern);

    int MinDecimals() const { return FMinDecimals; }
    int MaxDecimals() const { return FMaxDecimals; }

    // Writes `value` with `decimals` decimals, or with the pattern's least when that is more.
    // A value read from a stored text passes the decimals the text had, so a reading is never
    // cut to fewer decimals than were stored.
    QString Format(double value, int decimals, const QString& decimalSeparator,
                   const QString& groupSeparator) const;
    QString Format(qint64 value, const QString& decimalSeparator,
                   const QString& groupSeparator) const;

    // The decimals a computed value needs under the pattern: its shortest form rounded to the
    // pattern's most decimals, but at least the pattern's least.
    int DecimalsOf(double value) const;

    // The pattern as a spreadsheet number format with `decimals` decimals (or the pattern's
    // least when that is more).
    QString SpreadsheetFormat(int decimals) const;

private:
    QString Assemble(bool negative, QString integerDigits, const QString& decimalDigits,
                     const QString& decimalSeparator, const QString& groupSeparator) const;

    QString FPrefix;
    QString FSuffix;
    QString FIntegerPattern; // as written, for the spreadsheet format
    int FMinIntegerDigits = 0;
    int FGroupSize = 0; // 0: no groups
    int FMinDecimals = 0;
    int FMaxDecimals = 0;
};

} // namespace gauge::exports
