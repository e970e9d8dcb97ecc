#pragma once
// A report of one test in a PDF: on the first page the header lines, the test's header (name,
// batch, time of saving, unit, limits, description), its chart as the review draws it and its
// statistics; from the second page on, the table of its samples.

#include "exports/export_writer.h"
#include "pdf_document.h"

#include <memory>

namespace gauge::exports {

class PdfReportWriter final : public ExportWriter {
public:
    bool StatisticsFirst() const override { return true; }
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

    // The chart's height to its width.
    static constexpr double ChartAspect = 0.55;

private:
    double DrawPairs(double top, const std::vector<std::pair<QString, QString>>& pairs);

    std::unique_ptr<PdfDocument> FDocument;
    std::unique_ptr<PdfTable> FTable;
};

} // namespace gauge::exports
