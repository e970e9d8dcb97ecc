/*
 * Checks the export settings in a fixed order and throws ExportError at the first one that cannot
 * be used, so the message names only that setting. CheckFont holds the checks that both font
 * settings share.
 */
#include "export_settings.h"

#include "export_error.h"
#include "number_pattern.h"

namespace gauge {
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

// A name made only of spaces counts as empty. Sizes from 1 to 400 inclusive are accepted, so 400
// passes and 401 fails.
void CheckFont(const FontSetting& font, const QString& what) {
    if (font.字体.trimmed().isEmpty())
        Refuse(QStringLiteral("The %1 has no name.").arg(what));
    if (font.像素 < 1 || font.像素 > 400)
        Refuse(QStringLiteral("The size of the %1 must lie between 1 and 400 pixels.").arg(what));
}

} // namespace

void ExportSettings::Validate() const {
    if (格式.小数分隔符.isEmpty())
        Refuse(QStringLiteral("The decimal separator must not be empty."));
    if (HasDigit(格式.小数分隔符) || HasDigit(格式.千位分隔符))
        Refuse(QStringLiteral("A separator must not be a digit."));
    if (格式.小数分隔符 == 格式.千位分隔符)
        Refuse(QStringLiteral("The decimal and thousand separators must differ."));
    // The two patterns are built only for what their constructor checks, and the objects are
    // discarded at once.
    NumberPattern{格式.整数格式};
    NumberPattern{格式.小数格式};
    if (CSV分隔符.isEmpty() || CSV分隔符.contains(QLatin1Char('"')) ||
        CSV分隔符.contains(QLatin1Char('\r')) || CSV分隔符.contains(QLatin1Char('\n')))
        Refuse(QStringLiteral("The CSV separator must be a character other than a quote or a line "
                              "break."));
    // The range test is negated so that NaN, which fails every comparison, is refused as well.
    // 409.0 passes and 0.0 does not.
    if (!(XLSX默认行高 > 0.0 && XLSX默认行高 <= 409.0))
        Refuse(QStringLiteral("The row height must lie between 0 and 409 points."));
    if (表名.trimmed().isEmpty())
        Refuse(QStringLiteral("The table name must not be empty."));
    for (const double margin : {左边距, 右边距, 上边距, 下边距}) {
        // This is the same negated test as for the row height: each margin must lie in 0 to 5
        // inclusive, and NaN is refused.
        if (!(margin >= 0.0 && margin <= 5.0))
            Refuse(QStringLiteral("A page margin must lie between 0 and 5 inches."));
    }
    CheckFont(XLSX字体, QStringLiteral("spreadsheet font"));
    CheckFont(文档字体, QStringLiteral("document font"));
}

} // namespace gauge
