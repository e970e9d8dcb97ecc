/*
 * Writes an export as an .xlsx workbook through libxlsxwriter in constant-memory mode. Begin
 * creates the workbook and both sheets, the shared formats and the frozen title row. WriteRow
 * writes each row's cells on the next row of the data sheet. Finish fills the info sheet from the
 * document's measurement header and the statistics, then closes the workbook, which writes the
 * file. Number formats are made on demand and cached, so each distinct one is added once. Any
 * library error becomes an ExportError.
 */
#include "xlsx_writer.h"

#include "exports/export_error.h"
#include "exports/markup_text.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <xlsxwriter.h>

namespace gauge::exports {
namespace {

constexpr qsizetype MaxSheetName = 31;
constexpr qsizetype MaxCellText = 32767;
constexpr double ColumnWidth = 14.0;
const QString InfoSheet = QStringLiteral("Test info");

// Turns a libxlsxwriter error code into an ExportError carrying the library's own text.
void Check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw ExportError(QString::fromUtf8(lxw_strerror(error)));
}

// Cut at `size` UTF-16 units without splitting a character in two.
QString CutAt(const QString& text, qsizetype size) {
    if (text.size() <= size)
        return text;
    // Example: with size 31 and a high surrogate at index 30, the cut keeps 30 units and leaves
    // out the whole pair.
    if (text[size - 1].isHighSurrogate())
        --size;
    return text.left(size);
}

} // namespace

QString ExcelSheetName(const QString& title) {
    // The name goes into the workbook's XML as it stands: a control character would break it.
    QString name = XmlValid(title);
    // Removes every code unit below 0x20.
    name.removeIf([](QChar c) { return c.unicode() < 0x20; });
    for (QChar& c : name) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    auto trimApostrophes = [](QString& text) {
        while (text.startsWith(QLatin1Char('\'')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char('\'')))
            text.chop(1);
    };
    trimApostrophes(name);
    name = CutAt(name, MaxSheetName);
    // Apostrophes are trimmed again because the cut can leave one at the end. "'Run: 5'" becomes
    // "Run_ 5".
    trimApostrophes(name);
    // A title that was empty, only control characters or only apostrophes falls back to "Sheet1".
    if (name.isEmpty())
        return QStringLiteral("Sheet1");
    // The match ignores case, so "history" becomes "history_".
    if (name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        name += QLatin1Char('_');
    return name;
}

QString SpreadsheetFooter(const QString& footer) {
    // A footer naming any section, in either case, is kept as it is. Any other is centred: "Page
    // &P" becomes "&CPage &P", and an empty footer stays empty.
    for (const char* section : {"&L", "&C", "&R"}) {
        if (footer.contains(QLatin1String(section), Qt::CaseInsensitive))
            return footer;
    }
    return footer.isEmpty() ? footer : QStringLiteral("&C") + footer;
}

XlsxWriter::~XlsxWriter() {
    // Not finished: drop the workbook without writing it.
    if (FWorkbook)
        lxw_workbook_free(FWorkbook);
}

lxw_format* XlsxWriter::NewFormat() {
    // Every format carries the settings' font family and size, so all cells share one font. The
    // workbook owns the formats.
    lxw_format* format = workbook_add_format(FWorkbook);
    if (!format)
        throw ExportError(QStringLiteral("out of memory"));
    const QByteArray font = XmlValid(FDocument.Settings.XlsxFont.Family).toUtf8();
    format_set_font_name(format, font.constData());
    format_set_font_size(format, FFontPoints);
    return format;
}

lxw_format* XlsxWriter::NumberFormat(const QString& spreadsheetFormat) {
    // Cached by format string: each distinct string adds one format to the workbook, however many
    // cells use it.
    auto found = FNumberFormats.find(spreadsheetFormat);
    if (found == FNumberFormats.end()) {
        lxw_format* format = NewFormat();
        format_set_num_format(format, XmlValid(spreadsheetFormat).toUtf8().constData());
        found = FNumberFormats.emplace(spreadsheetFormat, format).first;
    }
    return found->second;
}

lxw_format* XlsxWriter::FloatFormat(int decimals) {
    auto found = FFloats.find(decimals);
    // A second cache, keyed by decimals, saves building the format string for every number cell.
    // Decimal counts that give the same string share one format.
    if (found == FFloats.end())
        found = FFloats
                    .emplace(decimals,
                             NumberFormat(FFigures->FloatPattern().SpreadsheetFormat(decimals)))
                    .first;
    return found->second;
}

void XlsxWriter::WriteText(lxw_worksheet* sheet, quint32 row, quint16 column, const QString& text,
                           lxw_format* format) {
    // A cell holds at most 32,767 characters.
    Check(worksheet_write_string(sheet, row, column, CutAt(text, MaxCellText).toUtf8().constData(),
                                 format));
}

void XlsxWriter::WriteNumber(lxw_worksheet* sheet, quint32 row, quint16 column, double value,
                             lxw_format* format) {
    Check(worksheet_write_number(sheet, row, column, value, format));
}

void XlsxWriter::Begin(const QString& path, const ExportDocument& document) {
    // The document is kept because Finish writes its measurement header to the info sheet.
    FDocument = document;
    FFigures = std::make_unique<CellText>(document.Settings.Values);
    // Excel's 15 pixels are 11 points.
    FFontPoints = std::round(document.Settings.XlsxFont.Pixels * 0.75);
    // The scratch files of the constant-memory mode go beside the output, not into a /tmp that
    // may live in memory.
    FTempFolder = QFile::encodeName(QFileInfo(path).absolutePath());
    // FTempFolder is a member, so the tmpdir pointer stays valid for as long as the workbook.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = FTempFolder.data();
    // In constant-memory mode a sheet's rows must be written in order, because each row is flushed
    // once a later one starts. FRow therefore only moves forward.
    FWorkbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!FWorkbook)
        throw ExportError(QStringLiteral("the workbook cannot be created"));

    const QString sheetName = ExcelSheetName(document.SheetTitle);
    // If the data sheet is itself named "Test info", in any case, the info sheet takes "Test info
    // (2)", since two sheets may not share a name.
    const QString infoName = sheetName.compare(InfoSheet, Qt::CaseInsensitive) == 0
                                 ? InfoSheet + QStringLiteral(" (2)")
                                 : InfoSheet;
    FSheet = workbook_add_worksheet(FWorkbook, sheetName.toUtf8().constData());
    FInfo = workbook_add_worksheet(FWorkbook, infoName.toUtf8().constData());
    if (!FSheet || !FInfo)
        throw ExportError(QStringLiteral("the sheet \"%1\" cannot be added").arg(sheetName));

    FCaption = NewFormat();
    format_set_bold(FCaption);
    FText = NewFormat();
    // Integers use the integer pattern with no decimals.
    FInteger = NumberFormat(FFigures->IntegerPattern().SpreadsheetFormat(0));

    // Both sheets get the same default row height and footer.
    for (lxw_worksheet* sheet : {FSheet, FInfo}) {
        worksheet_set_default_row(sheet, document.Settings.XlsxRowHeight, LXW_FALSE);
        Check(worksheet_set_footer(
            sheet, XmlValid(SpreadsheetFooter(document.Settings.XlsxFooter)).toUtf8().constData()));
    }
    // Columns past the library's limit are dropped. With zero columns no width is set, since
    // columns - 1 would wrap.
    const auto columns = quint16(std::min<std::size_t>(document.Columns.size(), LXW_COL_MAX));
    if (columns > 0)
        Check(worksheet_set_column(FSheet, 0, quint16(columns - 1), ColumnWidth, FText));
    // The info sheet's two columns, caption and value, are twice the usual width.
    Check(worksheet_set_column(FInfo, 0, 1, 2 * ColumnWidth, FText));

    // Header lines fill column 0 from row 0 down; FRow then points at the title row.
    for (const QString& line : document.HeaderLines)
        WriteText(FSheet, FRow++, 0, line, FText);
    for (quint16 i = 0; i < columns; ++i)
        WriteText(FSheet, FRow, i, document.Columns[i].Title, FCaption);
    ++FRow;
    // The titles stay in sight while the rows scroll.
    worksheet_freeze_panes(FSheet, FRow, 0);
}

void XlsxWriter::WriteRow(std::span<const ExportCell> cells) {
    // FRow counts from 0, so row index 1048576 is the first past the sheet's end.
    if (FRow >= MaxSheetRows)
        throw ExportError(QStringLiteral("a sheet holds at most %1 rows").arg(MaxSheetRows));
    for (std::size_t i = 0; i < cells.size() && i < LXW_COL_MAX; ++i) {
        const ExportCell& cell = cells[i];
        const auto column = quint16(i);
        switch (cell.Type) {
        case ExportCell::Kind::Integer:
            // Integers are stored as doubles, exact up to 2^53.
            WriteNumber(FSheet, FRow, column, double(cell.IntegerValue), FInteger);
            break;
        case ExportCell::Kind::Number:
            // A reading keeps the decimals of its stored text: with Decimals 2, 12.50 is stored as
            // the number 12.5 under a two-decimal format.
            WriteNumber(FSheet, FRow, column, cell.NumberValue, FloatFormat(cell.Decimals));
            break;
        case ExportCell::Kind::Text:
            WriteText(FSheet, FRow, column, cell.TextValue, FText);
            break;
        // No cell is written, but the row still advances.
        case ExportCell::Kind::Empty:
            break;
        }
    }
    ++FRow;
}

void XlsxWriter::WriteInfo(const stats::MeasurementStatistics& statistics) {
    const storage::MeasurementHeader& header = FDocument.Measurement;
    // The info sheet keeps its own row counter, starting at the top.
    quint32 row = 0;
    auto text = [&](const QString& caption, const QString& value) {
        WriteText(FInfo, row, 0, caption, FCaption);
        WriteText(FInfo, row++, 1, value, FText);
    };
    // A missing value leaves the value cell blank but still uses up the row.
    auto number = [&](const QString& caption, std::optional<double> value, lxw_format* format) {
        WriteText(FInfo, row, 0, caption, FCaption);
        if (value)
            WriteNumber(FInfo, row, 1, *value, format);
        ++row;
    };
    // The captions of the test list and of the statistics dialog.
    text(QStringLiteral("Test name"), header.Name);
    text(QStringLiteral("Test num"), header.Batch);
    text(QStringLiteral("Test time"), header.SavedAt);
    text(QStringLiteral("Unit"), header.Unit);
    // Each limit's format takes the decimals that the float pattern finds in the limit itself.
    number(QStringLiteral("Up limit"), header.UpperLimit,
           FloatFormat(FFigures->FloatPattern().DecimalsOf(header.UpperLimit)));
    number(QStringLiteral("Down limit"), header.LowerLimit,
           FloatFormat(FFigures->FloatPattern().DecimalsOf(header.LowerLimit)));
    text(QStringLiteral("Describe"), header.Description);
    // Leaves a blank row between the test's header and its statistics.
    ++row;
    // The statistics dialog's "0.###", without the lone point a spreadsheet shows for "4.".
    auto figure = [&](const QString& caption, std::optional<double> value) {
        const NumberPattern& pattern = FFigures->StatisticsPattern();
        // A missing value gets the 0-decimal pattern; its cell stays blank anyway.
        number(caption, value,
               NumberFormat(pattern.SpreadsheetFormat(value ? pattern.DecimalsOf(*value) : 0)));
    };
    // Counts use the integer format.
    number(QStringLiteral("Counter"), double(statistics.Count), FInteger);
    figure(QStringLiteral("Max"), statistics.Max);
    figure(QStringLiteral("Min"), statistics.Min);
    figure(QStringLiteral("Average"), statistics.Average);
    number(QStringLiteral("> Up limit"), double(statistics.AboveUpper), FInteger);
    number(QStringLiteral("< Down limit"), double(statistics.BelowLower), FInteger);
}

void XlsxWriter::Finish(const stats::MeasurementStatistics& statistics) {
    WriteInfo(statistics);
    // FWorkbook is cleared before closing, so the destructor does not free it a second time even
    // when Check throws.
    lxw_workbook* workbook = FWorkbook;
    // Closing frees the workbook whatever it returns.
    FWorkbook = nullptr;
    Check(workbook_close(workbook));
}

} // namespace gauge::exports
