#pragma once
// An OpenDocument text through Qt's document writer: the header lines as paragraphs, then one
// table with bold, centred column titles and a row per sample. The whole document is built in
// memory before it is written, so this format has a row limit of its own.

#include "exports/export_writer.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

class QTextTable;

namespace gauge::exports {

class OdtWriter final : public ExportWriter {
public:
    void Begin(const QString& path, const ExportDocument& document) override;
    void WriteRow(std::span<const ExportCell> cells) override;
    void Finish(const stats::MeasurementStatistics& statistics) override;

private:
    QString FPath;
    std::unique_ptr<CellText> FText;
    std::unique_ptr<QTextDocument> FDocument;
    QTextCursor FCursor;
    QTextTable* FTable = nullptr;
    QTextCharFormat FCharacters;
    QTextBlockFormat FLeft;
    QTextBlockFormat FRight;
    int FColumns = 0;
    int FRow = 0; // the next table row to fill
};

} // namespace gauge::exports
