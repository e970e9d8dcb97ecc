#pragma once
// An XML document: the sheet title and header lines, the columns with their titles, then one
// element per row holding one element per column, named after the column's field (made a
// valid XML name). Every text is escaped; the document is well-formed however odd the texts.

#include "exports/export_writer.h"
#include "exports/text_sink.h"

#include <memory>

namespace gauge::exports {

class XmlWriter final : public ExportWriter {
public:
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    std::unique_ptr<TextSink> FSink;
    std::unique_ptr<CellText> FText;
    QStringList FNames;
    QString FRow;
};

} // namespace gauge::exports
