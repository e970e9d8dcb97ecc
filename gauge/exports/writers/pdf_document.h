#pragma once
// The pages of a PDF written through Qt: the settings' margins and document font, "Page N of M"
// at the foot of each page, and a table of rows that runs over as many pages as it needs with
// the column titles on top of each.

#include "exports/export_cell.h"
#include "exports/export_settings.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <span>

namespace gauge::exports {

class PdfDocument {
public:
    // Raises ExportError when the file cannot be opened or the margins leave no room.
    PdfDocument(const QString& path, const ExportSettings& settings, const QString& title);

    QPainter& Painter() { return FPainter; }
    QFont Font(double scale = 1.0, bool bold = false) const;
    double Width() const { return FWidth; }
    // The writing area above the footer.
    double BodyHeight() const { return FBodyHeight; }
    // The height of one line of the document font with some air.
    double LineHeight() const { return FLineHeight; }

    // Draws `text` wrapped to the width at `top`, at most `maxHeight` high; returns its height.
    double DrawParagraph(double top, const QString& text, const QFont& font,
                         double maxHeight = 1e9);

    void SetPageCount(int pages) { FPageCount = pages; }
    // Ends the current page under its footer and starts the next.
    void NextPage();
    // Ends the last page. Raises ExportError when the file could not be written.
    void Close();

private:
    void DrawFooter();

    QPdfWriter FWriter;
    QPainter FPainter;
    QFont FFont;
    double FWidth = 0;
    double FBodyHeight = 0;
    double FLineHeight = 0;
    int FPage = 1;
    int FPageCount = 1;
};

class PdfTable {
public:
    PdfTable(PdfDocument& document, std::span<const ExportColumn> columns,
             const ValueFormats& formats);

    // The pages the table takes when it starts at `top` of the current page.
    int PagesFor(qint64 rows, double top) const;
    // Draws the column titles at `top` (or on the next page when no row fits below it).
    void Begin(double top);
    void Row(std::span<const ExportCell> cells);

private:
    int RowsBelow(double top) const;
    void DrawTitles();

    PdfDocument& FDocument;
    CellText FText;
    QStringList FTitles;
    QFont FFont;
    QFont FBold;
    double FRowHeight;
    double FPadding;
    double FY = 0;
    int FRoom = 0; // rows that still fit on the page
};

} // namespace gauge::exports
