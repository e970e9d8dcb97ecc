// The chart on paper and in a picture: what it shows, without the hover readout.

#include "curve_chart.h"
#include "hover_readout.h"

#include <QImageWriter>
#include <QPicture>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

namespace gauge::chart {

bool CurveChart::SaveJpeg(const QString& path) {
    const QImage picture = [this] {
        const HoverReadout::Suspension hidden(*FHover);
        return toPixmap(width(), height()).toImage().convertToFormat(QImage::Format_RGB32);
    }();
    const auto fail = [&](const QString& reason) {
        FError = QStringLiteral("Could not write the picture to %1: %2").arg(path, reason);
        return false;
    };
    // Through a temporary file, so a failed write leaves an existing picture whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(true);
    if (!writer.write(picture)) {
        file.cancelWriting();
        return fail(writer.errorString());
    }
    if (!file.commit())
        return fail(file.errorString());
    FError.clear();
    return true;
}

void CurveChart::PrintTo(QPainter& painter, const QRectF& page) {
    const QSize size = this->size();
    if (size.isEmpty() || page.isEmpty())
        return;
    // Recorded as drawing commands, so the page gets lines and text, not a screen's pixels.
    QPicture picture;
    {
        const HoverReadout::Suspension hidden(*FHover);
        QCPPainter recorder(&picture);
        recorder.setMode(QCPPainter::pmVectorized);
        toPainter(&recorder, size.width(), size.height());
    }
    const double scale = std::min(page.width() / size.width(), page.height() / size.height());
    painter.save();
    painter.translate(page.left() + (page.width() - size.width() * scale) / 2.0, page.top());
    // A picture plays back enlarged by the target's resolution over its own: undo that.
    const QPaintDevice& target = *painter.device();
    painter.scale(scale * picture.logicalDpiX() / target.logicalDpiX(),
                  scale * picture.logicalDpiY() / target.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

void CurveChart::PrintTo(QPrinter& printer) {
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    PrintTo(painter, QRectF(QPointF(0, 0),
                            printer.pageLayout().paintRectPixels(printer.resolution()).size()));
}

QPrintPreviewDialog* CurveChart::CreatePrintPreview(QWidget* parent) {
    auto* dialog = new QPrintPreviewDialog(parent);
    QPrinter* printer = dialog->printer();
    printer->setDocName(QStringLiteral("Untitled"));
    printer->setPageMargins(QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch);
    connect(dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(*target); });
    return dialog;
}

void CurveChart::PrintPreview(QWidget* parent) {
    const QPointer<QPrintPreviewDialog> dialog = CreatePrintPreview(parent);
    dialog->exec();
    delete dialog.data();
}

} // namespace gauge::chart
