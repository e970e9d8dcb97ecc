/*
 * Builds an HTML page in three stages that must run in order. Begin writes the head with its style
 * rules, the header lines as paragraphs and the opening of the table with its column titles.
 * WriteRow writes one table row per call, and Finish closes the open elements and the sink. Every
 * piece of text passes through MarkupEscaped before it reaches the file.
 */
#include "html_writer.h"

#include "exports/markup_text.h"

namespace gauge::exports {

void HtmlWriter::Begin(const QString& path, const ExportDocument& document) {
    FText = std::make_unique<CellText>(document.Settings.Values);
    FSink = std::make_unique<TextSink>(path);
    // A blank or whitespace-only sheet title falls back to "Test data".
    const QString title =
        document.SheetTitle.trimmed().isEmpty() ? QStringLiteral("Test data") : document.SheetTitle;
    // The multi-argument arg call fills all three places in one pass, so a title holding "%2" is
    // not filled again. The pre-line rule keeps the line breaks inside header lines and cells.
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
            .arg(MarkupEscaped(title), MarkupEscaped(document.Settings.DocumentFont.Family),
                 QString::number(document.Settings.DocumentFont.Pixels));
    for (const QString& line : document.HeaderLines)
        head += QStringLiteral("<p>") + MarkupEscaped(line) + QStringLiteral("</p>\n");
    head += QStringLiteral("<table>\n<thead>\n<tr>");
    for (const ExportColumn& column : document.Columns)
        head += QStringLiteral("<th>") + MarkupEscaped(column.Title) + QStringLiteral("</th>");
    head += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    FSink->Write(head);
}

void HtmlWriter::WriteRow(std::span<const ExportCell> cells) {
    FRow = QStringLiteral("<tr>");
    for (const ExportCell& cell : cells) {
        // Number cells get the class that right-aligns them.
        FRow += cell.IsNumber() ? QLatin1String("<td class=\"number\">") : QLatin1String("<td>");
        FRow += MarkupEscaped((*FText)(cell));
        FRow += QLatin1String("</td>");
    }
    FRow += QLatin1String("</tr>\n");
    FSink->Write(FRow);
}

void HtmlWriter::Finish(const stats::MeasurementStatistics&) {
    FSink->Write(QLatin1String("</tbody>\n</table>\n</body>\n</html>\n"));
    FSink->Close();
}

} // namespace gauge::exports
