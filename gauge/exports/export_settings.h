#pragma once
// The settings an export applies to the file it writes. They start at the values the export
// dialog was designed with and never follow the user's locale: a file exported on one machine
// reads the same as one exported on another.

#include <QString>

namespace gauge::exports {

// How numbers, dates and truth values are written in the text formats.
struct ValueFormats {
    // Off: a stored number goes out as its stored text (as a number showing exactly its stored
    // decimals in a workbook). On: stored numbers are rewritten with the patterns below.
    bool FormatStoredNumbers = false;
    QString DecimalSeparator = QStringLiteral(".");
    QString GroupSeparator = QStringLiteral(",");
    QString DateSeparator = QStringLiteral("/");
    QString TimeSeparator = QStringLiteral(":");
    QString TrueText = QStringLiteral("true");
    QString FalseText = QStringLiteral("false");
    QString IntegerPattern = QStringLiteral("#,###,##0");
    QString FloatPattern = QStringLiteral("#,###,##0.00");
    QString DatePattern = QStringLiteral("yyyy/M/d");
    QString TimePattern = QStringLiteral("h:mm");
    QString DateTimePattern = QStringLiteral("yyyy/M/d h:mm");
    QString CurrencyPattern = QStringLiteral("¥#,###,##0.00");
};

struct FontSetting {
    QString Family;
    int Pixels = 13; // size in pixels of a 96 dpi screen
};

struct ExportSettings {
    ValueFormats Values;

    QString CsvSeparator = QStringLiteral(",");
    bool CsvByteOrderMark = false; // a UTF-8 byte-order mark, for spreadsheets that need one

    QString XlsxFooter = QStringLiteral("Page &P of &N");
    double XlsxRowHeight = 12.75; // points
    FontSetting XlsxFont{QStringLiteral("Calibri"), 15};

    QString TableName = QStringLiteral("EXPORT_TABLE"); // of the database format

    // Page margins of the paged formats, in inches.
    double LeftMargin = 1.17;
    double RightMargin = 0.57;
    double TopMargin = 0.78;
    double BottomMargin = 0.78;
    FontSetting DocumentFont{QStringLiteral("Arial"), 13};

    // Raises ExportError naming the first setting that cannot be used.
    void Validate() const;
};

} // namespace gauge::exports
