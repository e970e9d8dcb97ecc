#include "hover_readout.h"

#include "elapsed_time_ticker.h"
#include "numbers/number_text.h"

#include <algorithm>
#include <cmath>

namespace gauge::chart {
namespace {

// The nearest point snaps within this many pixels of the pointer; farther off, the readout
// tells where the pointer is.
constexpr double SnapPixels = 12.0;

} // namespace

HoverReadout::HoverReadout(QCustomPlot& plot, QCPGraph& track, const QLocale& locale)
    : FPlot(plot), FTrack(track), FLocale(locale) {
    FPlot.addLayer(QStringLiteral("hover"), FPlot.layer(QStringLiteral("legend")),
                   QCustomPlot::limAbove);
    FLayer = FPlot.layer(QStringLiteral("hover"));
    FLayer->setMode(QCPLayer::lmBuffered);

    FMarker = new QCPItemTracer(&FPlot);
    FMarker->setLayer(FLayer);
    FMarker->setStyle(QCPItemTracer::tsCircle);
    FMarker->setSize(9);
    FMarker->setPen(QPen(Qt::white, 1.5));
    FMarker->setVisible(false);

    FText = new QCPItemText(&FPlot);
    FText->setLayer(FLayer);
    FText->setClipToAxisRect(false);
    FText->position->setType(QCPItemPosition::ptAxisRectRatio);
    FText->position->setCoords(1.0, 1.0);
    FText->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
    FText->setPadding(QMargins(6, 3, 6, 3));
    FText->setColor(Qt::white);
    FText->setBrush(QColor(40, 40, 40, 220));
    FText->setPen(QPen(QColor(128, 128, 128)));
    FText->setVisible(false);
}

void HoverReadout::Follow(const QPointF& pixel) {
    QCPAxisRect* rect = FPlot.axisRect();
    if (!rect->rect().contains(pixel.toPoint())) {
        Hide();
        return;
    }
    QCPAxis* time = rect->axis(QCPAxis::atBottom);
    QCPAxis* value = rect->axis(QCPAxis::atLeft);
    const double key = time->pixelToCoord(pixel.x());

    // The nearest track point by time, if it lies close to the pointer and has a value.
    const QCPGraphDataContainer& data = *FTrack.data();
    auto nearest = data.findBegin(key, false); // the first point at or after the pointer
    if (nearest != data.constBegin() &&
        (nearest == data.constEnd() || key - (nearest - 1)->key < nearest->key - key))
        --nearest;
    if (nearest != data.constEnd() && std::isfinite(nearest->value) &&
        std::abs(time->coordToPixel(nearest->key) - pixel.x()) <= SnapPixels) {
        Show(nearest->key, nearest->value, -1, true);
        return;
    }
    // Off the curve: as many decimals as a pixel of the value axis is worth.
    const double perPixel = value->range().size() / std::max(1, rect->height());
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(perPixel))), 0, 6);
    Show(key, value->pixelToCoord(pixel.y()), decimals, false);
}

void HoverReadout::Show(double key, double value, int valueDecimals, bool onCurve) {
    // A shortest text keeps a displayed reading as the gauge showed it (5.30 reads 5.3).
    const QString valueText = numbers::NeedsExponent(value) ? numbers::ExponentText(value, FLocale)
                              : valueDecimals < 0
                                  ? FLocale.toString(value, 'f', QLocale::FloatingPointShortest)
                                  : FLocale.toString(value, 'f', valueDecimals);
    FText->setText(ElapsedTimeText(key * time_base::SecondsPerDay, 1, FLocale) +
                   QStringLiteral("  ") + valueText);
    FText->setVisible(true);
    FMarker->position->setCoords(key, value);
    FMarker->setVisible(onCurve);
    Refresh();
}

void HoverReadout::Hide() {
    if (!FText->visible() && !FMarker->visible())
        return;
    FText->setVisible(false);
    FMarker->setVisible(false);
    Refresh();
}

bool HoverReadout::IsVisible() const {
    return FText->visible();
}

QString HoverReadout::Text() const {
    return FText->visible() ? FText->text() : QString();
}

void HoverReadout::Refresh() {
    FLayer->replot();
}

HoverReadout::Suspension::Suspension(HoverReadout& readout)
    : FReadout(readout), FText(readout.FText->visible()), FMarker(readout.FMarker->visible()) {
    FReadout.FText->setVisible(false);
    FReadout.FMarker->setVisible(false);
}

HoverReadout::Suspension::~Suspension() {
    FReadout.FText->setVisible(FText);
    FReadout.FMarker->setVisible(FMarker);
}

} // namespace gauge::chart
