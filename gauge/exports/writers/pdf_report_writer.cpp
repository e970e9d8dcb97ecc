/*
 * Draws a one-page report of the test, then the sample table on the pages after it. Begin lays out
 * the first page from top to bottom, with each block advancing the running top: header lines, the
 * test name as a large title, the header fields as caption and value pairs, the chart, and the
 * statistics. It then starts a new page and begins the table there. WriteRow and Finish pass on to
 * PdfTable and PdfDocument.
 */
#include "pdf_report_writer.h"

#include "pdf_writer.h"

#include <QFontMetricsF>

namespace gauge::exports {

double PdfReportWriter::DrawPairs(double top,
                                  const std::vector<std::pair<QString, QString>>& pairs) {
    PdfDocument& document = *FDocument;
    const QFont bold = document.Font(1.0, true);
    QFontMetricsF metrics(bold, document.Painter().device());
    // All captions share one column, as wide as the widest bold caption plus one line height of
    // gap.
    double captionWidth = 0;
    for (const auto& pair : pairs)
        captionWidth = std::max(captionWidth, metrics.horizontalAdvance(pair.first));
    captionWidth += document.LineHeight();
    QPainter& painter = document.Painter();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    for (const auto& [caption, value] : pairs) {
        painter.setFont(bold);
        painter.drawText(QRectF(0, top, captionWidth, document.LineHeight()), flags, caption);
        painter.setFont(document.Font());
        // A long description may take a few lines, never the page.
        const QRectF area(captionWidth, top, document.Width() - captionWidth,
                          std::max(document.LineHeight(), document.BodyHeight() / 6));
        QRectF used = painter.boundingRect(area, flags, value);
        painter.save();
        painter.setClipRect(area);
        painter.drawText(area, flags, value);
        painter.restore();
        // Each pair advances by at least one line, even when its value is empty, and by no more
        // than its value's area.
        top += std::max(document.LineHeight(), std::min(used.height(), area.height()));
    }
    return top;
}

void PdfReportWriter::Begin(const QString& path, const ExportDocument& document) {
    const ExportSettings& settings = document.Settings;
    const storage::MeasurementHeader& header = document.Measurement;
    const CellText text(settings.Values);
    FDocument = std::make_unique<PdfDocument>(path, settings, document.SheetTitle);
    PdfDocument& pdf = *FDocument;
    FTable = std::make_unique<PdfTable>(pdf, document.Columns, settings.Values);
    // The first page holds the report, the table starts on the second.
    pdf.SetPageCount(1 + FTable->PagesFor(document.RowCount, 0));

    double top = DrawHeaderLines(pdf, document.HeaderLines);
    // The test name is drawn in a bold font 1.6 times the size and held to three line heights.
    top += pdf.DrawParagraph(top, header.Name, pdf.Font(1.6, true), pdf.LineHeight() * 3);
    top += pdf.LineHeight() * 0.5;
    top = DrawPairs(top, {{QStringLiteral("Test name"), header.Name},
                          {QStringLiteral("Test num"), header.Batch},
                          {QStringLiteral("Test time"), header.SavedAt},
                          {QStringLiteral("Unit"), header.Unit},
                          {QStringLiteral("Up limit"), text.Figure(header.UpperLimit)},
                          {QStringLiteral("Down limit"), text.Figure(header.LowerLimit)},
                          {QStringLiteral("Describe"), header.Description}});
    top += pdf.LineHeight() * 0.5;

    // The statistics below the chart take eight lines.
    const double room = pdf.BodyHeight() - top - pdf.LineHeight() * 8;
    // The chart is as wide as the page and 0.55 of that high, but it shrinks to leave room for the
    // eight statistics lines. It drops to zero height when even those do not fit. Example: width
    // 700 and room 300 give a chart 300 high instead of 385.
    const QRectF chart(0, top, pdf.Width(),
                       std::max(0.0, std::min(pdf.Width() * ChartAspect, room)));
    QPainter& painter = pdf.Painter();
    // The chart callback runs only when it is present and has a non-empty area; it is clipped to
    // that area, and the painter state and the document font are restored after it.
    if (document.Chart && chart.height() > 0) {
        painter.save();
        painter.setClipRect(chart);
        document.Chart(painter, chart);
        painter.restore();
        painter.setFont(pdf.Font());
    }
    // A frame inside the chart's area: on its edge, half the line would fall off the page.
    const double inset = pdf.LineHeight() * 0.02;
    // The frame is drawn even when there is no chart.
    painter.drawRect(chart.adjusted(inset, inset, -inset, -inset));
    top = chart.bottom() + pdf.LineHeight() * 0.5;

    // Without statistics, every figure is empty and every count comes from a default-constructed
    // MeasurementStatistics.
    const stats::MeasurementStatistics statistics =
        document.Statistics.value_or(stats::MeasurementStatistics{});
    auto figure = [&](const std::optional<double>& value) {
        return value ? text.StatisticsFigure(*value) : QString();
    };
    top += pdf.DrawParagraph(top, QStringLiteral("Statistaics"), pdf.Font(1.2, true));
    DrawPairs(top, {{QStringLiteral("Max"), figure(statistics.Max)},
                    {QStringLiteral("Min"), figure(statistics.Min)},
                    {QStringLiteral("Average"), figure(statistics.Average)},
                    {QStringLiteral("Counter"), QString::number(statistics.Count)},
                    {QStringLiteral("> Up limit"), QString::number(statistics.AboveUpper)},
                    {QStringLiteral("< Down limit"), QString::number(statistics.BelowLower)}});

    // This draws the report page's footer, and the table starts at the top of the second page, as
    // the page count set above assumes.
    pdf.NextPage();
    FTable->Begin(0);
}

void PdfReportWriter::WriteRow(std::span<const ExportCell> cells) {
    FTable->Row(cells);
}

void PdfReportWriter::Finish(const stats::MeasurementStatistics&) {
    FDocument->Close();
}

} // namespace gauge::exports
