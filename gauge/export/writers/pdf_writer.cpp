/*
 * Writes a PDF through PdfDocument and PdfTable: the header lines first, then a table whose page
 * count is set from the row count before any row is drawn.
 */
#include "pdf_writer.h"

namespace gauge {

// Each paragraph may take at most half the body height, less what earlier lines used. The result
// adds half a line of space below, or is 0 when there are no lines.
double DrawHeaderLines(PdfDocument& document, const QStringList& lines) {
    double top = 0;
    for (const QString& line : lines) {
        // However many lines there are, they leave room for the table.
        top += document.DrawParagraph(top, line, document.Font(), document.BodyHeight() / 2 - top);
    }
    return lines.isEmpty() ? 0 : top + document.LineHeight() * 0.5;
}

void PdfWriter::Begin(const QString& path, const ExportDocument& document) {
    FDocument = std::make_unique<PdfDocument>(path, document.设置, document.工作表标题);
    const double top = DrawHeaderLines(*FDocument, document.表头行);
    FTable = std::make_unique<PdfTable>(*FDocument, document.列, document.设置.格式);
    FDocument->SetPageCount(FTable->PagesFor(document.行数, top));
    FTable->Begin(top);
}

void PdfWriter::WriteRow(std::span<const ExportCell> cells) {
    FTable->Row(cells);
}

void PdfWriter::Finish(const TestStatistics&) {
    FDocument->Close();
}

} // namespace gauge
