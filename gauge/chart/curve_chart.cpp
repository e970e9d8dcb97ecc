#include "curve_chart.h"

#include "axis_tracking.h"
#include "channel_data.h"
#include "elapsed_time_ticker.h"
#include "hover_readout.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace gauge {
namespace {

constexpr double 一小时 = 1.0 / 24.0; // the span the form starts with
constexpr int 纵轴小刻度 = 2;

const QColor Backdrop(30, 30, 30);
const QColor Ink(220, 220, 220);
const QColor AxisPen(160, 160, 160);
const QColor GridPen(75, 75, 75);

// What each channel carries for one reading: the reading, +upper, -upper, +lower, -lower, 0.
std::array<double, 通道数> ChannelValues(double 读数, double 上限, double 下限) {
    return {可画值(读数), 可画值(上限), 可画值(-上限), 可画值(下限), 可画值(-下限), 0.0};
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
    : QCustomPlot(parent), FLocale(locale), FAutoX(0.0, 一小时), FAutoY(-10.0, 10.0) {
    setObjectName(QStringLiteral("曲线显示"));
    setAccessibleName(QStringLiteral("Curve chart"));
    setAccessibleDescription(QStringLiteral("曲线显示"));
    FLocale.setNumberOptions(FLocale.numberOptions() | QLocale::OmitGroupSeparator);
    setLocale(FLocale); // the value axis labels its numbers with it

    SetUpLook();
    SetUpChannels();
    FHover = std::make_unique<HoverReadout>(*this, *FGraphs[力值], FLocale);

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
    // out, and the newest time sits at the right end.
    const int halfLabel =
        QFontMetrics(xAxis->tickLabelFont()).horizontalAdvance(QStringLiteral("000:00:00")) / 2;
    axisRect()->setMinimumMargins(QMargins(0, 0, halfLabel + 4, 0));
    yAxis->setTicker(QSharedPointer<MinorTickTicker>::create(纵轴小刻度));

    FTitle = new QCPTextElement(this, QStringLiteral("    "));
    FTitle->setTextColor(Ink);
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, FTitle);

    // The legend in a row of its own below the time axis, so it never hides the curve.
    legend->setVisible(true);
    legend->setBrush(Backdrop);
    legend->setBorderPen(Qt::NoPen);
    legend->setTextColor(Ink);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    axisRect()->insetLayout()->take(legend);
    plotLayout()->addElement(2, 0, legend);
    plotLayout()->setRowStretchFactor(2, 0.001);
}

void CurveChart::SetUpChannels() {
    for (std::size_t i = 0; i < 通道数; ++i) {
        const ChannelStyle& style = 通道样式()[i];
        QCPGraph* graph = addGraph(xAxis, yAxis);
        graph->setObjectName(QString::fromUtf8(style.名称));
        graph->setName(QString::fromUtf8(style.标题));
        graph->setPen(QPen(style.颜色, style.线宽));
        if (!style.在图例中)
            graph->removeFromLegend();
        FGraphs[i] = graph;
    }
}

QString CurveChart::标题() const {
    return FTitle->text();
}

void CurveChart::清除曲线() {
    for (QCPGraph* graph : FGraphs)
        graph->data()->clear();
    FHover->隐藏();
    设置X轴最小值(0.0);
    设置X轴跨度(清除后X跨度);
}

void CurveChart::重置测试曲线(double 当前上限) {
    清除曲线();
    设置Y轴最小值(-1.2 * 当前上限);
    设置Y轴跨度(2.4 * 当前上限);
}

void CurveChart::设置X轴最小值(double 最小值) {
    SetAutoRange(FAutoX, QCPRange(最小值, 最小值 + FAutoX.size()));
}

void CurveChart::设置X轴跨度(double 跨度) {
    SetAutoRange(FAutoX, QCPRange(FAutoX.lower, 跨度 > 0 ? FAutoX.lower + 跨度 : FAutoX.lower));
}

void CurveChart::设置X轴(double 最小值, double 跨度) {
    设置X轴最小值(最小值);
    设置X轴跨度(跨度);
}

void CurveChart::设置Y轴最小值(double 最小值) {
    SetAutoRange(FAutoY, QCPRange(最小值, 最小值 + FAutoY.size()));
}

void CurveChart::设置Y轴跨度(double 跨度) {
    SetAutoRange(FAutoY, QCPRange(FAutoY.lower, 跨度 > 0 ? FAutoY.lower + 跨度 : FAutoY.lower));
}

void CurveChart::设置Y轴(double 最小值, double 跨度) {
    设置Y轴最小值(最小值);
    设置Y轴跨度(跨度);
}

void CurveChart::SetAutoRange(QCPRange& axis, const QCPRange& wanted) {
    // validRange refuses an empty, reversed, infinite or NaN range: the axis keeps its own.
    if (QCPRange::validRange(wanted))
        axis = wanted;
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

void CurveChart::加入样本(double x, double 读数, double 上限, double 下限) {
    if (!std::isfinite(x))
        return;
    const std::array<double, 通道数> values = ChannelValues(读数, 上限, 下限);
    追加点(*FGraphs[力值]->data(), x, values[力值]);
    for (std::size_t i = 上限正; i < 通道数; ++i)
        延长或追加(*FGraphs[i]->data(), x, values[i]);

    FAutoX = 滚动到(FAutoX, x);
    for (const double v : values)
        FAutoY = 扩展到(FAutoY, v);
    ApplyRanges();
}

void CurveChart::加入复查点(double x, double 读数, double 上限, double 下限) {
    加入样本(x, 读数, 上限, 下限);
}

void CurveChart::绘制测试(std::span<const double> x, std::span<const double> 读数, double 上限,
                          double 下限) {
    const std::size_t rows = std::min(x.size(), 读数.size());
    QVector<QCPGraphData> track;
    track.reserve(static_cast<qsizetype>(rows));
    for (std::size_t i = 0; i < rows; ++i)
        if (std::isfinite(x[i]))
            track.append(QCPGraphData(x[i], 可画值(读数[i])));
    const bool sorted =
        std::is_sorted(track.cbegin(), track.cend(), qcpLessThanSortKey<QCPGraphData>);
    FGraphs[力值]->data()->set(track, sorted);
    FHover->隐藏();
    if (track.isEmpty()) {
        for (std::size_t i = 上限正; i < 通道数; ++i)
            FGraphs[i]->data()->clear();
        ApplyRanges();
        return;
    }

    // The limit and zero lines span the rows' times.
    const auto [first, last] =
        std::minmax_element(track.cbegin(), track.cend(), qcpLessThanSortKey<QCPGraphData>);
    const std::array<double, 通道数> lines = ChannelValues(0.0, 上限, 下限);
    for (std::size_t i = 上限正; i < 通道数; ++i)
        设为水平线(*FGraphs[i]->data(), first->key, last->key, lines[i]);

    // Tracked as if the rows had come one by one: the latest in view, every value shown.
    FAutoX = 滚动到(FAutoX, last->key);
    bool anyValue = false;
    const QCPRange values = FGraphs[力值]->data()->valueRange(anyValue);
    if (anyValue) {
        FAutoY = 扩展到(FAutoY, values.lower);
        FAutoY = 扩展到(FAutoY, values.upper);
    }
    for (std::size_t i = 上限正; i < 通道数; ++i)
        FAutoY = 扩展到(FAutoY, lines[i]);
    ApplyRanges();
}

void CurveChart::恢复自动范围() {
    FManualView = false;
    FHover->隐藏();
    ApplyRanges();
}

QString CurveChart::悬停读数() const {
    return FHover->文本();
}

void CurveChart::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    FHover->跟随(event->position());
}

void CurveChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    恢复自动范围();
}

void CurveChart::wheelEvent(QWheelEvent* event) {
    // Over the value axis the wheel zooms the values; anywhere else it zooms time.
    const bool overValues = event->position().x() < axisRect()->left();
    axisRect()->setRangeZoom(overValues ? Qt::Vertical : Qt::Horizontal);
    QCustomPlot::wheelEvent(event);
    FHover->跟随(event->position());
}

void CurveChart::leaveEvent(QEvent* event) {
    FHover->隐藏();
    QCustomPlot::leaveEvent(event);
}

} // namespace gauge
