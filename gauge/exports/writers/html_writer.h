#pragma once
// An HTML page holding the header lines and one table: column titles in its head, one row per
// sample in its body, every text escaped.

#include "exports/export_writer.h"
#include "exports/text_sink.h"

#include <memory>

namespace gauge::exports {

class HtmlWriter final : public ExportWriter {
public:
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    std::unique_ptr<TextSink> FSink;
    std::unique_ptr<CellText> FText;
    QString FRow;
};

} // namespace gauge::exports
