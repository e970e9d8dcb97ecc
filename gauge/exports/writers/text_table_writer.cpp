/*
 * Lays out an export as plain text in aligned columns, in two passes. WriteRow formats each cell,
 * widens that column to fit it and notes whether the column holds numbers. It appends the cell to
 * a buffer, which goes to a scratch file once it passes 1 MiB. Finish writes the header lines,
 * then the padded titles over a rule of dashes. It then reads the scratch file back line by line
 * and pads each cell to its column's final width. Begin must run first: it sets the title widths
 * and opens the scratch file.
 */
#include "text_table_writer.h"

#include "exports/export_error.h"
#include "exports/text_sink.h"

#include <QFileInfo>
#include <QList>

namespace gauge::exports {
namespace {

// Separates cells in the scratch file. OneLine turns any such character in a text into a space, so
// a cell never splits. Each stored cell starts with NumberMark or TextMark, which Finish reads to
// choose the alignment.
constexpr char FieldMark = '\x1f';
constexpr char NumberMark = 'n';
constexpr char TextMark = 't';
constexpr qsizetype ScratchBuffer = 1 << 20;
const QLatin1String ColumnGap("  ");

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// One line per cell: line breaks and tabs would break the columns.
QString OneLine(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
            c == QLatin1Char(FieldMark))
            c = QLatin1Char(' ');
    }
    return text;
}

QString Padded(const QString& text, qsizetype width, bool right) {
    // Widths count display columns: "Value" in a width-7 column gets two spaces, put before it
    // when right is set.
    const QString padding(std::max<qsizetype>(0, width - DisplayWidth(text)), QLatin1Char(' '));
    return right ? padding + text : text + padding;
}

} // namespace

qsizetype DisplayWidth(QStringView text) {
    qsizetype width = 0;
    // Each code point counts once and a wide one twice; a non-spacing or enclosing mark counts not
    // at all, so "e" plus a combining acute counts 1.
    for (const char32_t c : text.toUcs4()) {
        const auto category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing)
            continue;
        width += IsWide(c) ? 2 : 1;
    }
    return width;
}

void TextTableWriter::Begin(const QString& path, const ExportDocument& document) {
    FPath = path;
    FText = std::make_unique<CellText>(document.Settings.Values);
    FHeaderLines = document.HeaderLines;
    for (const ExportColumn& column : document.Columns) {
        FTitles << OneLine(column.Title);
        FWidths.push_back(DisplayWidth(FTitles.back()));
    }
    FHasNumber.assign(FTitles.size(), false);
    FScratch = std::make_unique<QTemporaryFile>(QFileInfo(path).absolutePath() +
                                                QStringLiteral("/.export-rows.XXXXXX"));
    if (!FScratch->open())
        throw ExportError(FScratch->errorString());
    // Room for a quarter more than the flush size, since the row that crosses 1 MiB is appended
    // before the flush.
    FBuffer.reserve(ScratchBuffer + ScratchBuffer / 4);
}

void TextTableWriter::WriteRow(std::span<const ExportCell> cells) {
    for (std::size_t i = 0; i < cells.size() && i < FWidths.size(); ++i) {
        // Texts go through OneLine and other kinds through CellText. A column grows to its widest
        // cell: title "PID" (3) and a cell "1024" (4) give 4.
        const QString text = cells[i].Type == ExportCell::Kind::Text ? OneLine(cells[i].TextValue)
                                                                     : (*FText)(cells[i]);
        FWidths[i] = std::max(FWidths[i], DisplayWidth(text));
        if (cells[i].IsNumber())
            FHasNumber[i] = true;
        if (i > 0)
            FBuffer += FieldMark;
        FBuffer += cells[i].IsNumber() ? NumberMark : TextMark;
        FBuffer += text.toUtf8();
    }
    FBuffer += '\n';
    // The buffer is written only once it passes 1 MiB; a short write becomes an ExportError.
    if (FBuffer.size() >= ScratchBuffer) {
        if (FScratch->write(FBuffer) != FBuffer.size())
            throw ExportError(FScratch->errorString());
        FBuffer.resize(0);
    }
}

void TextTableWriter::Finish(const stats::MeasurementStatistics&) {
    if (FScratch->write(FBuffer) != FBuffer.size() || !FScratch->flush() || !FScratch->seek(0))
        throw ExportError(FScratch->errorString());
    // Assigning an empty array frees the buffer before the output is written.
    FBuffer = QByteArray();

    TextSink sink(FPath);
    for (const QString& line : FHeaderLines)
        sink.Write(line + QLatin1Char('\n'));
    QString titles;
    QString rule;
    for (qsizetype i = 0; i < FTitles.size(); ++i) {
        if (i > 0) {
            titles += ColumnGap;
            rule += ColumnGap;
        }
        // A title is aligned right when any cell below it was a number.
        titles += Padded(FTitles[i], FWidths[i], FHasNumber[i]);
        rule += QString(FWidths[i], QLatin1Char('-'));
    }
    sink.Write(titles + QLatin1Char('\n') + rule + QLatin1Char('\n'));

    QString line;
    while (!FScratch->atEnd()) {
        const QByteArray stored = FScratch->readLine();
        const QList<QByteArray> fields =
            stored.chopped(stored.endsWith('\n') ? 1 : 0).split(FieldMark);
        line.clear();
        for (qsizetype i = 0; i < fields.size() && i < qsizetype(FWidths.size()); ++i) {
            if (i > 0)
                line += ColumnGap;
            const bool number = fields[i].startsWith(NumberMark);
            line += Padded(QString::fromUtf8(fields[i].mid(1)), FWidths[i], number);
        }
        // No padding at the end of a line.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        sink.Write(line + QLatin1Char('\n'));
    }
    sink.Close();
}

} // namespace gauge::exports
