#pragma once
// An Excel workbook through libxlsxwriter, in its constant-memory mode so that a million rows
// take no more memory than ten. The first sheet, named by the sheet title, holds the header
// lines, the bold column titles and the rows, numbers stored as numbers whose format shows the
// decimals of their stored text (or under the settings' number formats when they are asked for);
// a second sheet "Test info" holds the test's header and its statistics, so the file explains
// itself.

#include "exports/export_writer.h"

#include <QByteArray>
#include <map>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace gauge::exports {

class XlsxWriter final : public ExportWriter {
public:
    ~XlsxWriter() override;

    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

    // The most rows a sheet holds.
    static constexpr qint64 MaxSheetRows = 1048576;

private:
    lxw_format* NewFormat();
    lxw_format* NumberFormat(const QString& spreadsheetFormat);
    lxw_format* FloatFormat(int decimals);
    void WriteText(lxw_worksheet* sheet, quint32 row, quint16 column, const QString& text,
                   lxw_format* format);
    void WriteNumber(lxw_worksheet* sheet, quint32 row, quint16 column, double value,
                     lxw_format* format);
    void WriteInfo(const stats::MeasurementStatistics& statistics);

    lxw_workbook* FWorkbook = nullptr;
    lxw_worksheet* FSheet = nullptr;
    lxw_worksheet* FInfo = nullptr;
    lxw_format* FCaption = nullptr;
    lxw_format* FText = nullptr;
    lxw_format* FInteger = nullptr;
    std::map<int, lxw_format*> FFloats;
    std::map<QString, lxw_format*> FNumberFormats;
    QByteArray FTempFolder;
    ExportDocument FDocument;
    std::unique_ptr<CellText> FFigures;
    double FFontPoints = 11.0;
    quint32 FRow = 0;
};

// A sheet title as Excel accepts it: none of []:*?/\ (each becomes "_"), no apostrophe at
// either end, at most 31 characters, not empty and not the reserved "History".
QString ExcelSheetName(const QString& title);

// A page footer in the spreadsheet's syntax: centred unless it names its own section.
QString SpreadsheetFooter(const QString& footer);

} // namespace gauge::exports
