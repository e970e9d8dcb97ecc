/*
 * Draws the header lines at the top of the first page, then the table of rows below them. The page
 * count is known before the first page is finished.
 */
#include "pdf_writer.h"

namespace gauge::exports {

double DrawHeaderLines(PdfDocument& document, const QStringList& lines) {
    double top = 0;
    for (const QString& line : lines) {
        // However many lines there are, they leave room for the table.
        top += document.DrawParagraph(top, line, document.Font(), document.BodyHeight() / 2 - top);
    }
    // A half-line gap follows the lines, with no gap when there are none.
    return lines.isEmpty() ? 0 : top + document.LineHeight() * 0.5;
}

void PdfWriter::Begin(const QString& path, const ExportDocument& document) {
    FDocument = std::make_unique<PdfDocument>(path, document.Settings, document.SheetTitle);
    const double top = DrawHeaderLines(*FDocument, document.HeaderLines);
    FTable = std::make_unique<PdfTable>(*FDocument, document.Columns, document.Settings.Values);
    // The count is computed from where the header lines end, before any footer is drawn.
    FDocument->SetPageCount(FTable->PagesFor(document.RowCount, top));
    FTable->Begin(top);
}

void PdfWriter::WriteRow(std::span<const ExportCell> cells) {
    FTable->Row(cells);
}

void PdfWriter::Finish(const stats::MeasurementStatistics&) {
    FDocument->Close();
}

} // namespace gauge::exports
