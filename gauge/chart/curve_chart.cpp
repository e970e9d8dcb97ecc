#include "curve_chart.h"

#include "axis_tracking.h"
#include "channel_data.h"
#include "elapsed_time_ticker.h"
#include "hover_readout.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace gauge::chart {
namespace {

constexpr double OneHour = 1.0 / 24.0; // the span the form starts with
constexpr int ValueSubTicks = 2;

const QColor Backdrop(30, 30, 30);
const QColor Ink(220, 220, 220);
const QColor AxisPen(160, 160, 160);
const QColor GridPen(75, 75, 75);

// What each channel carries for one reading: the reading, +upper, -upper, +lower, -lower, 0.
std::array<double, ChannelCount> ChannelValues(double reading, double upperLimit,
                                               double lowerLimit) {
    return {Drawable(reading),    Drawable(upperLimit),  Drawable(-upperLimit),
            Drawable(lowerLimit), Drawable(-lowerLimit), 0.0};
}

void StyleAxis(QCPAxis& axis) {
    axis.setBasePen(QPen(AxisPen));
    axis.setTickPen(QPen(AxisPen));
    axis.setSubTickPen(QPen(AxisPen));
    axis.setTickLabelColor(Ink);
    axis.setLabelColor(Ink);
    axis.grid()->setPen(QPen(GridPen, 1, Qt::DotLine));
    axis.grid()->setZeroLinePen(Qt::NoPen); // the zero channel draws it
}

} // namespace

CurveChart::CurveChart(QWidget* parent, const QLocale& locale)
    : QCustomPlot(parent), FLocale(locale), FKeptX(0.0, OneHour), FKeptY(-10.0, 10.0),
      FAutoX(FKeptX), FAutoY(FKeptY) {
    setObjectName(QStringLiteral("曲线显示"));
    setAccessibleName(QStringLiteral("Curve chart"));
    setAccessibleDescription(QStringLiteral("曲线显示"));
    FLocale.setNumberOptions(FLocale.numberOptions() | QLocale::OmitGroupSeparator);
    setLocale(FLocale); // the value axis labels its numbers with it

    SetUpLook();
    SetUpChannels();
    FHover = std::make_unique<HoverReadout>(*this, *FGraphs[Force], FLocale);

    // Zoom and pan: the wheel zooms time (values over the value axis), a drag pans both.
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    axisRect()->setRangeZoom(Qt::Horizontal);
    setNoAntialiasingOnDrag(true);
    // The track's line of width 2 drawn as one polyline costs seconds a replot once a test has
    // tens of thousands of points (every join is stroked); as separate segments, milliseconds.
    setPlottingHint(QCP::phFastPolylines, true);
    setMouseTracking(true);
    for (QCPAxis* axis : {xAxis, yAxis})
        connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
            if (!FSettingRange)
                FManualView = true;
        });
    ApplyRanges();
}

CurveChart::~CurveChart() = default;

void CurveChart::SetUpLook() {
    // A dark plot, on which the lime track and the yellow zero line of the form read well.
    setBackground(Backdrop);
    axisRect()->setBackground(Qt::black);
    StyleAxis(*xAxis);
    StyleAxis(*yAxis);
    xAxis->setTicker(QSharedPointer<ElapsedTimeTicker>::create());
    // Room for half a time label right of the plot: a label the chart cannot show whole is left
    // out, and the newest time sits at the right end. Above the plot, room for half a value
    // label, so that the value at the top shows.
    const int halfLabel =
        QFontMetrics(xAxis->tickLabelFont()).horizontalAdvance(QStringLiteral("000:00:00")) / 2;
    const int halfValueLabel = QFontMetrics(yAxis->tickLabelFont()).height() / 2;
    axisRect()->setMinimumMargins(QMargins(0, halfValueLabel + 4, halfLabel + 4, 0));
    yAxis->setTicker(QSharedPointer<MinorTickTicker>::create(ValueSubTicks));

    // The legend in a row of its own below the time axis, so it never hides the curve. No title
    // row above the plot: the title is blank and would only take height from the curve.
    legend->setVisible(true);
    legend->setBrush(Backdrop);
    legend->setBorderPen(Qt::NoPen);
    legend->setTextColor(Ink);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    axisRect()->insetLayout()->take(legend);
    plotLayout()->addElement(1, 0, legend);
    plotLayout()->setRowStretchFactor(1, 0.001);
}

void CurveChart::SetUpChannels() {
    for (std::size_t i = 0; i < ChannelCount; ++i) {
        const ChannelStyle& style = StyleOf()[i];
        QCPGraph* graph = addGraph(xAxis, yAxis);
        graph->setObjectName(QString::fromUtf8(style.Name));
        graph->setName(QString::fromUtf8(style.Title));
        graph->setPen(QPen(style.Colour, style.Width));
        if (!style.InLegend)
            graph->removeFromLegend();
        FGraphs[i] = graph;
    }
}

void CurveChart::Clear() {
    for (QCPGraph* graph : FGraphs)
        graph->data()->clear();
    FRecent.Clear();
    FHover->Hide();
    SetXMin(0.0);
    SetXSpan(time_base::ClearedXSpan);
}

void CurveChart::ResetForMeasurement(double upperLimit) {
    Clear();
    SetYMin(-1.2 * upperLimit);
    SetYSpan(2.4 * upperLimit);
}

void CurveChart::SetXMin(double min) {
    SetAutoRange(FKeptX, FAutoX, QCPRange(min, min + FKeptX.size()));
}

void CurveChart::SetXSpan(double span) {
    SetAutoRange(FKeptX, FAutoX,
                 QCPRange(FKeptX.lower, span > 0 ? FKeptX.lower + span : FKeptX.lower));
}

void CurveChart::SetXRange(double min, double span) {
    SetXMin(min);
    SetXSpan(span);
}

void CurveChart::SetYMin(double min) {
    SetAutoRange(FKeptY, FAutoY, QCPRange(min, min + FKeptY.size()));
}

void CurveChart::SetYSpan(double span) {
    SetAutoRange(FKeptY, FAutoY,
                 QCPRange(FKeptY.lower, span > 0 ? FKeptY.lower + span : FKeptY.lower));
}

void CurveChart::SetYRange(double min, double span) {
    SetYMin(min);
    SetYSpan(span);
}

void CurveChart::SetAutoRange(QCPRange& kept, QCPRange& shown, const QCPRange& wanted) {
    // validRange refuses an empty, reversed, infinite or NaN range: the axis keeps its own.
    if (QCPRange::validRange(wanted))
        kept = wanted;
    shown = kept;
    FManualView = false;
    ApplyRanges();
}

void CurveChart::ApplyRanges() {
    if (!FManualView) {
        const QScopedValueRollback<bool> setting(FSettingRange, true);
        xAxis->setRange(FAutoX);
        yAxis->setRange(FAutoY);
    }
    // Queued: samples arriving in one turn of the event loop cost one replot.
    replot(rpQueuedReplot);
}

void CurveChart::AddSample(double x, double reading, double upperLimit, double lowerLimit) {
    AddPoint(x, reading, upperLimit, lowerLimit, true);
}

void CurveChart::AddReplayPoint(double x, double reading, double upperLimit, double lowerLimit) {
    AddPoint(x, reading, upperLimit, lowerLimit, false);
}

void CurveChart::AddPoint(double x, double reading, double upperLimit, double lowerLimit,
                          bool recording) {
    if (!std::isfinite(x))
        return;
    const std::array<double, ChannelCount> values = ChannelValues(reading, upperLimit, lowerLimit);
    AppendPoint(*FGraphs[Force]->data(), x, values[Force]);
    for (std::size_t i = UpperPositive; i < ChannelCount; ++i)
        ExtendOrAppend(*FGraphs[i]->data(), x, values[i]);

    FKeptX = ScrollTo(FKeptX, x);
    FAutoX = recording ? GrowTo(FKeptX, x) : FKeptX;
    FRecent.Add(x, values);
    FAutoY = FRecent.Widen(FKeptY);
    ApplyRanges();
}

void CurveChart::DrawMeasurement(std::span<const double> x, std::span<const double> reading,
                                 double upperLimit, double lowerLimit) {
    const std::size_t rows = std::min(x.size(), reading.size());
    QVector<QCPGraphData> track;
    track.reserve(static_cast<qsizetype>(rows));
    for (std::size_t i = 0; i < rows; ++i)
        if (std::isfinite(x[i]))
            track.append(QCPGraphData(x[i], Drawable(reading[i])));
    const bool sorted =
        std::is_sorted(track.cbegin(), track.cend(), qcpLessThanSortKey<QCPGraphData>);
    FGraphs[Force]->data()->set(track, sorted);
    FRecent.Clear();
    FHover->Hide();
    if (track.isEmpty()) {
        for (std::size_t i = UpperPositive; i < ChannelCount; ++i)
            FGraphs[i]->data()->clear();
        ApplyRanges();
        return;
    }

    // The limit and zero lines span the rows' times.
    const auto [first, last] =
        std::minmax_element(track.cbegin(), track.cend(), qcpLessThanSortKey<QCPGraphData>);
    const std::array<double, ChannelCount> lines = ChannelValues(0.0, upperLimit, lowerLimit);
    for (std::size_t i = UpperPositive; i < ChannelCount; ++i)
        SetLevel(*FGraphs[i]->data(), first->key, last->key, lines[i]);

    // The latest row in view and every value of the test shown.
    FKeptX = ScrollTo(FKeptX, last->key);
    FAutoX = FKeptX;
    FAutoY = FKeptY;
    bool anyValue = false;
    const QCPRange values = FGraphs[Force]->data()->valueRange(anyValue);
    if (anyValue) {
        FAutoY = WidenTo(FAutoY, values.lower);
        FAutoY = WidenTo(FAutoY, values.upper);
    }
    for (std::size_t i = UpperPositive; i < ChannelCount; ++i)
        FAutoY = WidenTo(FAutoY, lines[i]);
    ApplyRanges();
}

void CurveChart::RestoreAutoRange() {
    FManualView = false;
    FHover->Hide();
    ApplyRanges();
}

QString CurveChart::HoverText() const {
    return FHover->Text();
}

void CurveChart::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    FHover->Follow(event->position());
}

void CurveChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    RestoreAutoRange();
}

void CurveChart::wheelEvent(QWheelEvent* event) {
    // Over the value axis the wheel zooms the values; anywhere else it zooms time.
    const bool overValues = event->position().x() < axisRect()->left();
    axisRect()->setRangeZoom(overValues ? Qt::Vertical : Qt::Horizontal);
    QCustomPlot::wheelEvent(event);
    FHover->Follow(event->position());
}

void CurveChart::leaveEvent(QEvent* event) {
    FHover->Hide();
    QCustomPlot::leaveEvent(event);
}

} // namespace gauge::chart
