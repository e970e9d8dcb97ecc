/*
 * Writes an HTML page. Begin opens the sink and writes everything above the rows in one piece,
 * WriteRow writes one table row per call, and Finish closes the table and the sink, ignoring the
 * statistics. Every text taken from the document or the cells goes through MarkupEscaped.
 */
#include "html_writer.h"

#include "markup_text.h"

namespace gauge {

void HtmlWriter::Begin(const QString& path, const ExportDocument& document) {
    FText = std::make_unique<CellText>(document.设置.格式);
    FSink = std::make_unique<TextSink>(path);
    // A title made only of spaces falls back to "Test data", so the page title is never blank.
    const QString title =
        document.工作表标题.trimmed().isEmpty() ? QStringLiteral("Test data") : document.工作表标题;
    QString head =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n"
                       "body { font-family: \"%2\", sans-serif; font-size: %3px; }\n"
                       "table { border-collapse: collapse; }\n"
                       "p { white-space: pre-line; }\n"
                       "th, td { border: 1px solid #999; padding: 2px 6px; white-space: pre-line; "
                       "}\n"
                       "th { text-align: center; }\n"
                       "td.number { text-align: right; }\n"
                       "</style>\n</head>\n<body>\n")
            .arg(MarkupEscaped(title), MarkupEscaped(document.设置.文档字体.字体),
                 QString::number(document.设置.文档字体.像素));
    for (const QString& line : document.表头行)
        head += QStringLiteral("<p>") + MarkupEscaped(line) + QStringLiteral("</p>\n");
    head += QStringLiteral("<table>\n<thead>\n<tr>");
    for (const ExportColumn& column : document.列)
        head += QStringLiteral("<th>") + MarkupEscaped(column.标题) + QStringLiteral("</th>");
    head += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    FSink->Write(head);
}

void HtmlWriter::WriteRow(std::span<const ExportCell> cells) {
    FRow = QStringLiteral("<tr>");
    for (const ExportCell& cell : cells) {
        // Number cells get the number class, which the style above aligns right.
        FRow += cell.IsNumber() ? QLatin1String("<td class=\"number\">") : QLatin1String("<td>");
        FRow += MarkupEscaped((*FText)(cell));
        FRow += QLatin1String("</td>");
    }
    FRow += QLatin1String("</tr>\n");
    FSink->Write(FRow);
}

void HtmlWriter::Finish(const TestStatistics&) {
    FSink->Write(QLatin1String("</tbody>\n</table>\n</body>\n</html>\n"));
    FSink->Close();
}

} // namespace gauge
