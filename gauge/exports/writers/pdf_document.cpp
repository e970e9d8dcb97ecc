/*
 * Draws a PDF page by page with one QPainter on a QPdfWriter, all positions in the writer's device
 * units. PdfDocument owns the page geometry: the writing width, the body height above a two-line
 * footer, and the line height. It draws each page's footer as that page is left in NextPage or
 * Close. PdfTable draws rows on top of it and counts how many fit on each page, so the total given
 * to SetPageCount before drawing matches the pages it produces.
 */
#include "pdf_document.h"

#include "exports/export_error.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <cmath>

namespace gauge::exports {
namespace {

// The footer takes this many lines at the foot of the writing area.
constexpr double FooterLines = 2.0;

// One line per cell: a line break would run into the next row.
QString OneLine(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

PdfDocument::PdfDocument(const QString& path, const ExportSettings& settings, const QString& title)
    : FWriter(path) {
    FWriter.setTitle(title);
    FWriter.setCreator(QStringLiteral("Digital gauge test export"));
    FWriter.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(settings.LeftMargin, settings.TopMargin,
                                                settings.RightMargin, settings.BottomMargin),
                                      QPageLayout::Inch));
    // Pixels of a 96 dpi screen: 13 of them are 9.75 points. Without the font itself Qt takes
    // the closest installed one.
    FFont = QFont(settings.DocumentFont.Family);
    FFont.setStyleHint(QFont::SansSerif);
    FFont.setPointSizeF(settings.DocumentFont.Pixels * 0.75);
    if (!FPainter.begin(&FWriter))
        throw ExportError(QStringLiteral("the PDF file cannot be opened"));
    FPainter.setFont(FFont);
    FWidth = FWriter.width();
    // The line height is the font's height plus 40%, and the footer reserves two of these lines.
    FLineHeight = QFontMetricsF(FFont, &FWriter).height() * 1.4;
    FBodyHeight = FWriter.height() - FooterLines * FLineHeight;
    // Fewer than six lines in either direction refuses the page, and the painter is ended before
    // the throw.
    if (FWidth < 6 * FLineHeight || FBodyHeight < 6 * FLineHeight) {
        FPainter.end();
        throw ExportError(QStringLiteral("the page margins leave no room to write on"));
    }
}

QFont PdfDocument::Font(double scale, bool bold) const {
    QFont font = FFont;
    font.setPointSizeF(FFont.pointSizeF() * scale);
    font.setBold(bold);
    return font;
}

double PdfDocument::DrawParagraph(double top, const QString& text, const QFont& font,
                                  double maxHeight) {
    FPainter.setFont(font);
    // The area runs from top to the footer or to maxHeight, whichever is less, and never has a
    // negative height. A top below the footer yields an empty area and a return of 0.
    const QRectF area(0, top, FWidth, std::max(0.0, std::min(maxHeight, FBodyHeight - top)));
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QRectF used = FPainter.boundingRect(area, flags, text);
    // The measured height is capped to the area so callers advance only by what was drawn, and the
    // clip cuts off text that does not fit.
    used.setHeight(std::min(used.height(), area.height()));
    FPainter.save();
    FPainter.setClipRect(area);
    FPainter.drawText(area, flags, text);
    FPainter.restore();
    FPainter.setFont(FFont);
    return used.height();
}

void PdfDocument::DrawFooter() {
    FPainter.setFont(FFont);
    // Taking the larger of FPage and FPageCount keeps the total from reading below the current
    // page: page 5 of a count of 4 shows as 5 of 5.
    FPainter.drawText(QRectF(0, FBodyHeight, FWidth, FooterLines * FLineHeight),
                      Qt::AlignHCenter | Qt::AlignBottom,
                      QStringLiteral("Page %1 of %2").arg(FPage).arg(std::max(FPage, FPageCount)));
}

void PdfDocument::NextPage() {
    DrawFooter();
    if (!FWriter.newPage())
        throw ExportError(QStringLiteral("a new page cannot be started"));
    ++FPage;
}

void PdfDocument::Close() {
    DrawFooter();
    if (!FPainter.end())
        throw ExportError(QStringLiteral("the PDF file cannot be completed"));
}

PdfTable::PdfTable(PdfDocument& document, std::span<const ExportColumn> columns,
                   const ValueFormats& formats)
    : FDocument(document), FText(formats), FFont(document.Font()), FBold(document.Font(1.0, true)),
      FRowHeight(document.LineHeight()), FPadding(document.LineHeight() * 0.25) {
    for (const ExportColumn& column : columns)
        FTitles << OneLine(column.Title);
}

int PdfTable::RowsBelow(double top) const {
    // 1.2 row heights are held back for the titles, matching the 1.1 plus 0.1 that DrawTitles
    // advances. Example: body 1000, row 20, top 0 gives floor(976 / 20) = 48 rows.
    return int(std::floor((FDocument.BodyHeight() - top - FRowHeight * 1.2) / FRowHeight));
}

int PdfTable::PagesFor(qint64 rows, double top) const {
    const qint64 first = std::max(0, RowsBelow(top));
    const qint64 full = std::max(1, RowsBelow(0));
    // When no row fits below top, Begin moves on to a new page. The current page counts as one,
    // and the rows go on the pages after it, taking at least one page even when there are none.
    if (first == 0)
        return 1 + int((std::max<qint64>(rows, 1) + full - 1) / full);
    if (rows <= first)
        return 1;
    // Example: first 10, full 48, rows 100 gives 1 + ceil(90 / 48) = 3 pages.
    return 1 + int((rows - first + full - 1) / full);
}

void PdfTable::Begin(double top) {
    FY = top;
    FRoom = RowsBelow(top);
    if (FRoom < 1) {
        FDocument.NextPage();
        FY = 0;
        FRoom = RowsBelow(0);
    }
    DrawTitles();
}

void PdfTable::DrawTitles() {
    QPainter& painter = FDocument.Painter();
    const double width = FDocument.Width() / std::max<qsizetype>(1, FTitles.size());
    painter.setFont(FBold);
    for (qsizetype i = 0; i < FTitles.size(); ++i)
        painter.drawText(QRectF(i * width + FPadding, FY, width - 2 * FPadding, FRowHeight),
                         Qt::AlignCenter, FTitles[i]);
    // The titles take 1.1 rows, the rule is drawn there, and 0.1 more separates it from the first
    // row.
    FY += FRowHeight * 1.1;
    painter.drawLine(QPointF(0, FY), QPointF(FDocument.Width(), FY));
    FY += FRowHeight * 0.1;
    painter.setFont(FFont);
}

void PdfTable::Row(std::span<const ExportCell> cells) {
    // Rows are counted, not measured, so the pages come out as PagesFor said.
    if (FRoom == 0) {
        FDocument.NextPage();
        FY = 0;
        FRoom = RowsBelow(0);
        DrawTitles();
    }
    --FRoom;
    QPainter& painter = FDocument.Painter();
    const QFontMetricsF metrics(FFont, painter.device());
    const double width = FDocument.Width() / std::max<qsizetype>(1, FTitles.size());
    // Line breaks and tabs become spaces and the text is elided on the right to the column width
    // less padding, so every row keeps its fixed height.
    for (std::size_t i = 0; i < cells.size() && i < std::size_t(FTitles.size()); ++i) {
        const QRectF cell(double(i) * width + FPadding, FY, width - 2 * FPadding, FRowHeight);
        const QString text =
            metrics.elidedText(OneLine(FText(cells[i])), Qt::ElideRight, cell.width());
        painter.drawText(
            cell, (cells[i].IsNumber() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
    }
    FY += FRowHeight;
}

} // namespace gauge::exports
