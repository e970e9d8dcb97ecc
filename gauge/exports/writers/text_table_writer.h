#pragma once
// Plain text in aligned columns: the header lines, the column titles over a rule, then the
// rows, numbers aligned right and texts left. Column widths are known only after the last row,
// so the rows go to a scratch file beside the output first and are aligned in Finish; memory
// stays small however long the test.

#include "exports/export_writer.h"

#include <QTemporaryFile>
#include <memory>

namespace gauge::exports {

class TextTableWriter final : public ExportWriter {
public:
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    QString FPath;
    QStringList FHeaderLines;
    QStringList FTitles;
    std::unique_ptr<CellText> FText;
    std::unique_ptr<QTemporaryFile> FScratch;
    QByteArray FBuffer;
    std::vector<qsizetype> FWidths;
    std::vector<bool> FHasNumber;
};

// The columns a text takes in a monospaced font: East Asian wide characters take two,
// combining marks none.
qsizetype DisplayWidth(QStringView text);

} // namespace gauge::exports
