/*
 * Holds the single table of export formats that the dialog lists, and the factory that makes a
 * writer for each. The table is a function-local static built on first use. ExportFormats and
 * FormatInfo both read it, so its order is the list's order. MaxLines and LinesOf count the same
 * way: rows, header lines and one title line.
 */
#include "export_formats.h"

#include "exports/writers/csv_writer.h"
#include "exports/writers/html_writer.h"
#include "exports/writers/odt_writer.h"
#include "exports/writers/pdf_report_writer.h"
#include "exports/writers/pdf_writer.h"
#include "exports/writers/rtf_writer.h"
#include "exports/writers/sqlite_writer.h"
#include "exports/writers/text_table_writer.h"
#include "exports/writers/xlsx_writer.h"
#include "exports/writers/xml_writer.h"

#include <array>
#include <limits>

namespace gauge::exports {
namespace {

// The largest qint64, which no line count reaches, so these formats never refuse a test for its
// size.
constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();
// An OpenDocument text is built whole in memory before it is written: about 4.5 kB and 50 us
// a line, so a million take 4 GB and more than a minute (see the export benchmark). This many
// hold every test a 16-bit sample number counts, in half a gigabyte.
constexpr qint64 MostDocumentLines = 100000;

const std::array<ExportFormatInfo, 10>& Formats() {
    // Both PDF entries share the extension "pdf", so an extension alone does not identify a
    // format.
    static const std::array<ExportFormatInfo, 10> formats{{
        {ExportFormat::Xlsx, QStringLiteral("Excel workbook"), QStringLiteral("xlsx"),
         XlsxWriter::MaxSheetRows},
        {ExportFormat::Csv, QStringLiteral("CSV (comma-separated values)"), QStringLiteral("csv"),
         Unlimited},
        {ExportFormat::Text, QStringLiteral("Plain text"), QStringLiteral("txt"), Unlimited},
        {ExportFormat::Html, QStringLiteral("HTML page"), QStringLiteral("html"), Unlimited},
        {ExportFormat::Xml, QStringLiteral("XML document"), QStringLiteral("xml"), Unlimited},
        {ExportFormat::Pdf, QStringLiteral("PDF document"), QStringLiteral("pdf"), Unlimited},
        {ExportFormat::PdfReport, QStringLiteral("PDF report"), QStringLiteral("pdf"), Unlimited},
        {ExportFormat::Odt, QStringLiteral("OpenDocument text (Word, LibreOffice)"),
         QStringLiteral("odt"), MostDocumentLines},
        {ExportFormat::Rtf, QStringLiteral("Rich text (RTF)"), QStringLiteral("rtf"), Unlimited},
        {ExportFormat::Sqlite, QStringLiteral("SQLite database (in place of Access)"),
         QStringLiteral("sqlite"), Unlimited},
    }};
    return formats;
}

} // namespace

std::span<const ExportFormatInfo> ExportFormats() {
    return Formats();
}

const ExportFormatInfo& FormatInfo(ExportFormat format) {
    for (const ExportFormatInfo& info : Formats()) {
        if (info.Format == format)
            return info;
    }
    // A value missing from the table falls back to the first entry, the Excel workbook.
    return Formats().front();
}

// The extra one is the column titles. For example, 3 rows under one header line take 3 + 1 + 1 = 5
// lines.
qint64 LinesOf(qint64 rows, qsizetype headerLines) {
    return rows + qint64(headerLines) + 1;
}

std::unique_ptr<ExportWriter> MakeWriter(ExportFormat format) {
    switch (format) {
    case ExportFormat::Xlsx:
        return std::make_unique<XlsxWriter>();
    case ExportFormat::Csv:
        return std::make_unique<CsvWriter>();
    case ExportFormat::Text:
        return std::make_unique<TextTableWriter>();
    case ExportFormat::Html:
        return std::make_unique<HtmlWriter>();
    case ExportFormat::Xml:
        return std::make_unique<XmlWriter>();
    case ExportFormat::Pdf:
        return std::make_unique<PdfWriter>();
    case ExportFormat::PdfReport:
        return std::make_unique<PdfReportWriter>();
    case ExportFormat::Odt:
        return std::make_unique<OdtWriter>();
    case ExportFormat::Rtf:
        return std::make_unique<RtfWriter>();
    case ExportFormat::Sqlite:
        return std::make_unique<SqliteWriter>();
    }
    // Reached only for a value outside the enum, which then gets a CSV writer.
    return std::make_unique<CsvWriter>();
}

} // namespace gauge::exports
