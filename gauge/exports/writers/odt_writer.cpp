/*
 * Builds an OpenDocument text in a QTextDocument held in memory and writes it to the file only in
 * Finish. Begin adds the header lines as paragraphs and a table sized for the announced row count
 * plus the title row. WriteRow fills the next row by moving the shared cursor into each of its
 * cells. Finish trims the rows never filled and hands the document to QTextDocumentWriter. FRow
 * counts the filled rows, starting after the title row.
 */
#include "odt_writer.h"

#include "exports/export_error.h"
#include "exports/markup_text.h"

#include <QTextDocumentWriter>
#include <QTextTable>

namespace gauge::exports {
namespace {

// A text as the document's XML can hold it, a line break kept as a break inside its paragraph.
QString DocumentText(const QString& text) {
    QString valid = XmlValid(text);
    // CR LF is replaced first so that the pair becomes one separator rather than two.
    valid.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    valid.replace(QLatin1Char('\r'), QChar::LineSeparator);
    valid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return valid;
}

} // namespace

void OdtWriter::Begin(const QString& path, const ExportDocument& document) {
    FPath = path;
    FText = std::make_unique<CellText>(document.Settings.Values);
    FDocument = std::make_unique<QTextDocument>();
    // Every text carries the font itself: the writer stores no document default.
    FCharacters.setFontFamilies({document.Settings.DocumentFont.Family});
    FCharacters.setFontPointSize(document.Settings.DocumentFont.Pixels * 0.75);
    FDocument->setMetaInformation(QTextDocument::DocumentTitle, XmlValid(document.SheetTitle));

    FCursor = QTextCursor(FDocument.get());
    for (qsizetype i = 0; i < document.HeaderLines.size(); ++i) {
        // Each line after the first opens its own block, and the block inserted after the loop
        // keeps the table from joining the last line.
        if (i > 0)
            FCursor.insertBlock();
        FCursor.insertText(DocumentText(document.HeaderLines[i]), FCharacters);
    }
    if (!document.HeaderLines.isEmpty())
        FCursor.insertBlock();

    FColumns = int(document.Columns.size());
    // The table gets RowCount plus one row for the titles, capped at INT_MAX because the table
    // counts rows in int; the header row count marks that first row as the title row.
    QTextTableFormat table;
    table.setHeaderRowCount(1);
    table.setCellPadding(2);
    table.setCellSpacing(0);
    table.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table.setBorderCollapse(true);
    // The rows to come are known: laying the table out at once is far quicker than growing it.
    FTable =
        FCursor.insertTable(int(std::min<qint64>(document.RowCount + 1, INT_MAX)), FColumns, table);

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat bold = FCharacters;
    bold.setFontWeight(QFont::Bold);
    for (int column = 0; column < FColumns; ++column) {
        QTextCursor cell = FTable->cellAt(0, column).firstCursorPosition();
        cell.setBlockFormat(centred);
        cell.insertText(DocumentText(document.Columns[std::size_t(column)].Title), bold);
    }
    FLeft.setAlignment(Qt::AlignLeft);
    FRight.setAlignment(Qt::AlignRight);
    FRow = 1;
}

void OdtWriter::WriteRow(std::span<const ExportCell> cells) {
    // The table grows when more rows arrive than were announced.
    if (FRow >= FTable->rows())
        FTable->appendRows(1);
    // Cells beyond the column count are dropped, and a short row leaves its remaining cells empty.
    for (int column = 0; column < FColumns && std::size_t(column) < cells.size(); ++column) {
        const ExportCell& cell = cells[std::size_t(column)];
        FCursor = FTable->cellAt(FRow, column).firstCursorPosition();
        FCursor.setBlockFormat(cell.IsNumber() ? FRight : FLeft);
        FCursor.insertText(DocumentText((*FText)(cell)), FCharacters);
    }
    ++FRow;
}

void OdtWriter::Finish(const stats::MeasurementStatistics&) {
    // Rows that were announced but never written are removed before saving.
    if (FRow < FTable->rows())
        FTable->removeRows(FRow, FTable->rows() - FRow);
    QTextDocumentWriter writer(FPath, QByteArrayLiteral("odf"));
    if (!writer.write(FDocument.get()))
        throw ExportError(writer.device() ? writer.device()->errorString()
                                          : QStringLiteral("the document cannot be written"));
}

} // namespace gauge::exports
