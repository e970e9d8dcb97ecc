#pragma once
// Comma-separated values as RFC 4180 has them: a field holding the separator, a quote or a
// line break is quoted, quotes doubled, records ended by CR LF. UTF-8, with a byte-order mark
// when the settings ask for one. The separator and the number texts follow the settings, so
// a regional file with ";" and "," is one setting away.

#include "exports/export_writer.h"
#include "exports/text_sink.h"

#include <memory>

namespace gauge::exports {

class CsvWriter final : public ExportWriter {
public:
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    void WriteRecord(const QStringList& fields);
    QString Quoted(const QString& field) const;

    std::unique_ptr<TextSink> FSink;
    std::unique_ptr<CellText> FText;
    QString FSeparator;
    QStringList FFields;
};

} // namespace gauge::exports
