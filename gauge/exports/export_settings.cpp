/*
 * Checks an ExportSettings before an export uses it, stopping at the first setting that cannot be
 * used by throwing ExportError with a message for the operator. The two number patterns are
 * checked by building a NumberPattern from each. Its constructor throws for a pattern without a
 * digit, so both the integer and the float pattern are refused on the same rule the writers later
 * apply.
 */
#include "export_settings.h"

#include "export_error.h"
#include "number_pattern.h"

namespace gauge::exports {
namespace {

[[noreturn]] void Refuse(const QString& message) {
    throw ExportError(message);
}

bool HasDigit(const QString& text) {
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

void CheckFont(const FontSetting& font, const QString& what) {
    if (font.Family.trimmed().isEmpty())
        Refuse(QStringLiteral("The %1 has no name.").arg(what));
    if (font.Pixels < 1 || font.Pixels > 400)
        Refuse(QStringLiteral("The size of the %1 must lie between 1 and 400 pixels.").arg(what));
}

} // namespace

void ExportSettings::Validate() const {
    if (Values.DecimalSeparator.isEmpty())
        Refuse(QStringLiteral("The decimal separator must not be empty."));
    if (HasDigit(Values.DecimalSeparator) || HasDigit(Values.GroupSeparator))
        Refuse(QStringLiteral("A separator must not be a digit."));
    if (Values.DecimalSeparator == Values.GroupSeparator)
        Refuse(QStringLiteral("The decimal and thousand separators must differ."));
    // Built only to be discarded: the constructor raises ExportError when no '#' or '0' stands
    // outside quotes, as in "abc".
    NumberPattern{Values.IntegerPattern};
    NumberPattern{Values.FloatPattern};
    if (CsvSeparator.isEmpty() || CsvSeparator.contains(QLatin1Char('"')) ||
        CsvSeparator.contains(QLatin1Char('\r')) || CsvSeparator.contains(QLatin1Char('\n')))
        Refuse(QStringLiteral("The CSV separator must be a character other than a quote or a line "
                              "break."));
    // Written as a negation so that a NaN height, which fails every comparison, is refused as
    // well.
    if (!(XlsxRowHeight > 0.0 && XlsxRowHeight <= 409.0))
        Refuse(QStringLiteral("The row height must lie between 0 and 409 points."));
    if (TableName.trimmed().isEmpty())
        Refuse(QStringLiteral("The table name must not be empty."));
    for (const double margin : {LeftMargin, RightMargin, TopMargin, BottomMargin}) {
        // The same negated test refuses a NaN margin, while 0 and 5 themselves pass.
        if (!(margin >= 0.0 && margin <= 5.0))
            Refuse(QStringLiteral("A page margin must lie between 0 and 5 inches."));
    }
    CheckFont(XlsxFont, QStringLiteral("spreadsheet font"));
    CheckFont(DocumentFont, QStringLiteral("document font"));
}

} // namespace gauge::exports
