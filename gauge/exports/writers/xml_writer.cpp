/*
 * Streams an export as XML through a TextSink. Begin writes the prolog, the title, the header
 * lines and a column list, and chooses each column's element name. WriteRow writes one row element
 * with a child per column under those names. Finish closes the open elements and then the sink.
 * Cell texts come from CellText and are escaped.
 */
#include "xml_writer.h"

#include "exports/markup_text.h"

namespace gauge::exports {

void XmlWriter::Begin(const QString& path, const ExportDocument& document) {
    FText = std::make_unique<CellText>(document.Settings.Values);
    FSink = std::make_unique<TextSink>(path);
    QString head =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<export title=\"%1\">\n")
            .arg(MarkupEscaped(document.SheetTitle, true));
    head += QStringLiteral("  <header>\n");
    for (const QString& line : document.HeaderLines)
        head += QStringLiteral("    <line>") + MarkupEscaped(line) + QStringLiteral("</line>\n");
    head += QStringLiteral("  </header>\n  <columns>\n");
    for (const ExportColumn& column : document.Columns) {
        // Two columns could make the same name; a number keeps them apart.
        QString name = XmlName(column.Field);
        // Example: two fields whose XmlName is "Time" become "Time" and "Time_2".
        for (int n = 2; FNames.contains(name); ++n)
            name = XmlName(column.Field) + QLatin1Char('_') + QString::number(n);
        FNames << name;
        head +=
            QStringLiteral("    <column name=\"%1\" field=\"%2\" title=\"%3\"/>\n")
                .arg(name, MarkupEscaped(column.Field, true), MarkupEscaped(column.Title, true));
    }
    head += QStringLiteral("  </columns>\n  <rows>\n");
    FSink->Write(head);
}

void XmlWriter::WriteRow(std::span<const ExportCell> cells) {
    FRow = QStringLiteral("    <row>");
    // Cells beyond the column list are dropped. FRow is a member, so its buffer is reused from row
    // to row.
    for (std::size_t i = 0; i < cells.size() && i < std::size_t(FNames.size()); ++i) {
        const QString& name = FNames[qsizetype(i)];
        FRow += QLatin1Char('<') + name + QLatin1Char('>');
        FRow += MarkupEscaped((*FText)(cells[i]));
        FRow += QLatin1String("</") + name + QLatin1Char('>');
    }
    FRow += QLatin1String("</row>\n");
    FSink->Write(FRow);
}

void XmlWriter::Finish(const stats::MeasurementStatistics&) {
    FSink->Write(QLatin1String("  </rows>\n</export>\n"));
    FSink->Close();
}

} // namespace gauge::exports
