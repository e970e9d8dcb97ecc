#pragma once
// Rich text: the header lines as paragraphs, then a table with bold, centred column titles
// (repeated on every page) and one row per sample. RTF is ASCII: every other character is
// written as \uN? so Chinese texts arrive intact in any reader.

#include "exports/export_writer.h"
#include "exports/text_sink.h"

#include <memory>

namespace gauge::exports {

class RtfWriter final : public ExportWriter {
public:
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    std::unique_ptr<TextSink> FSink;
    std::unique_ptr<CellText> FText;
    QString FRowStart; // the row definition, the same for every row
    QString FRow;
};

// Text as RTF writes it: \, { and } escaped, line breaks and tabs as control words, every
// character beyond ASCII as \uN? (N the signed UTF-16 unit).
QString RtfEscaped(QStringView text);

} // namespace gauge::exports
