#pragma once
// A PDF of the rows: the header lines, then the table over as many pages as it needs, with the
// column titles on each page and "Page N of M" at the foot.

#include "exports/export_writer.h"
#include "pdf_document.h"

#include <memory>

namespace gauge::exports {

class PdfWriter final : public ExportWriter {
public:
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    std::unique_ptr<PdfDocument> FDocument;
    std::unique_ptr<PdfTable> FTable;
};

// The header lines at the top of the first page; returns where the text below them starts.
double DrawHeaderLines(PdfDocument& document, const QStringList& lines);

} // namespace gauge::exports
