/*
 * Writes an RTF file as plain ASCII text through a TextSink. Begin writes the font table, the A4
 * page with the margins from the settings, the header lines as paragraphs, and a title row with a
 * rule beneath each cell. It also builds the row definition that WriteRow puts in front of every
 * data row. Finish closes the document group and the sink.
 */
#include "rtf_writer.h"

#include <cmath>

namespace gauge::exports {
namespace {

constexpr int TwipsPerInch = 1440;
constexpr int PaperWidth = 11906; // A4
constexpr int PaperHeight = 16838;

// Example: a margin of 0.75 inches is 1080 twips.
int Twips(double inches) {
    return int(std::lround(inches * TwipsPerInch));
}

} // namespace

QString RtfEscaped(QStringView text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == '\\' || unit == '{' || unit == '}') {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (unit == '\n') {
            escaped += QLatin1String("\\line ");
        } else if (unit == '\t') {
            escaped += QLatin1String("\\tab ");
        } else if (unit < 0x20) {
            continue;
        } else if (unit < 0x80) {
            escaped += c;
        } else {
            escaped += QLatin1String("\\u") + QString::number(qint16(unit)) + QLatin1Char('?');
        }
    }
    return escaped;
}

void RtfWriter::Begin(const QString& path, const ExportDocument& document) {
    const ExportSettings& settings = document.Settings;
    FText = std::make_unique<CellText>(settings.Values);
    FSink = std::make_unique<TextSink>(path);

    const int left = Twips(settings.LeftMargin);
    const int right = Twips(settings.RightMargin);
    // Half points: 13 pixels of a 96 dpi screen are 9.75 points.
    const long halfPoints = std::lround(settings.DocumentFont.Pixels * 1.5);
    // Example: 13 pixels give 19.5 half points, which lround makes 20.
    const QString size = QString::number(halfPoints);
    // Built by concatenation: a font name or header line holding "%1" must stay as it is.
    QString head =
        QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss\\fcharset0 ") +
        RtfEscaped(settings.DocumentFont.Family) + QStringLiteral(";}}\n") +
        QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6\n")
            .arg(PaperWidth)
            .arg(PaperHeight)
            .arg(left)
            .arg(right)
            .arg(Twips(settings.TopMargin))
            .arg(Twips(settings.BottomMargin)) +
        QStringLiteral("\\f0\\fs") + size + QLatin1Char('\n');
    for (const QString& line : document.HeaderLines)
        head += QStringLiteral("\\pard\\plain\\f0\\fs") + size + QLatin1Char(' ') +
                RtfEscaped(line) + QStringLiteral("\\par\n");

    const qsizetype columns = qsizetype(document.Columns.size());
    // The width between the margins is shared equally. Example: one-inch margins leave 11906 -
    // 2880 = 9026 twips, so four columns get 2256 each, and cellx takes the right edges 2256,
    // 4512, 6768 and 9024.
    const int width =
        std::max(1, (PaperWidth - left - right) / int(std::max<qsizetype>(1, columns)));
    // A rule under the titles, as the PDF has it; rows go without borders, which keeps a long
    // test's file a third of the size.
    QString titleCells;
    QString rowCells;
    for (qsizetype i = 1; i <= columns; ++i) {
        titleCells += QStringLiteral("\\clbrdrb\\brdrs\\brdrw10\\cellx%1").arg(width * i);
        rowCells += QStringLiteral("\\cellx%1").arg(width * i);
    }
    FRowStart = QStringLiteral("\\trowd\\trgaph72\\trleft0") + rowCells + QLatin1Char('\n');

    // \trhdr marks the title row as a header row, which readers repeat at the top of each page.
    head += QStringLiteral("\\trowd\\trgaph72\\trleft0\\trhdr") + titleCells + QLatin1Char('\n');
    for (const ExportColumn& column : document.Columns)
        head += QStringLiteral("\\pard\\intbl\\qc\\b ") + RtfEscaped(column.Title) +
                QStringLiteral("\\b0\\cell\n");
    head += QStringLiteral("\\row\n");
    FSink->Write(head);
}

void RtfWriter::WriteRow(std::span<const ExportCell> cells) {
    FRow = FRowStart;
    for (const ExportCell& cell : cells) {
        // Each cell is its own paragraph inside the table, right-aligned for numbers and
        // left-aligned otherwise.
        FRow += cell.IsNumber() ? QLatin1String("\\pard\\intbl\\qr ")
                                : QLatin1String("\\pard\\intbl\\ql ");
        FRow += RtfEscaped((*FText)(cell));
        FRow += QLatin1String("\\cell\n");
    }
    FRow += QLatin1String("\\row\n");
    FSink->Write(FRow);
}

void RtfWriter::Finish(const stats::MeasurementStatistics&) {
    // An empty paragraph ends the table before the closing brace of the document group.
    FSink->Write(QLatin1String("\\pard\\par\n}\n"));
    FSink->Close();
}

} // namespace gauge::exports
