#pragma once
// The curve chart `曲线显示`: the reading of a test over elapsed time beside its four limit
// lines and the zero line. Live samples come one at a time while the axes track them; a stored
// test is drawn at once or replayed row by row. x values are days of elapsed time, as the time
// axis labels them ("hh:mm:ss").
//
// The operator may zoom (wheel) and pan (drag) with the mouse; live tracking then leaves the
// view alone, and a double-click returns to the range the program keeps, tracking again. A
// readout shows the time and value under the pointer.

#include "chart_channels.h"

#include <QLocale>
#include <QString>
#include <memory>
#include <qcustomplot.h>
#include <span>

class QPrintPreviewDialog;
class QPrinter;

namespace gauge {

class HoverReadout;

class CurveChart : public QCustomPlot {
    Q_OBJECT

public:
    explicit CurveChart(QWidget* parent = nullptr, const QLocale& locale = QLocale());
    ~CurveChart() override;

    QCPGraph* Graph(通道 channel) const { return FGraphs[channel]; }
    QString 标题() const;

    // Clears the six channels; the time axis restarts at 0 with a span of 10 minutes.
    void 清除曲线();
    // As 清除曲线, then the value axis from -1.2 U with a span of 2.4 U (U the upper limit).
    void 重置测试曲线(double 当前上限);

    // The range the program keeps for an axis. A minimum moves the axis and keeps its span; a
    // span keeps the minimum. A span not above 0, or a value that is not finite, leaves the
    // axis as it was. Setting a range ends the operator's zoom.
    void 设置X轴最小值(double 最小值);
    void 设置X轴跨度(double 跨度);
    void 设置X轴(double 最小值, double 跨度);
    void 设置Y轴最小值(double 最小值);
    void 设置Y轴跨度(double 跨度);
    void 设置Y轴(double 最小值, double 跨度);
    const QCPRange& 自动X范围() const { return FAutoX; }
    const QCPRange& 自动Y范围() const { return FAutoY; }

    // The six points of a live sample at x: the reading, +upper, -upper, +lower, -lower and 0.
    // The time axis scrolls to keep the newest point in view; the value axis widens to show
    // values beyond it. A value that is not finite leaves a gap.
    void 加入样本(double x, double 读数, double 上限, double 下限);
    // One row of a replay, added and tracked as a live sample is.
    void 加入复查点(double x, double 读数, double 上限, double 下限);
    // A stored test at once, in place of what the channels held: the reading of every row, and
    // the limit lines and the zero line across the same times. Rows whose time is not finite
    // are left out.
    void 绘制测试(std::span<const double> x, std::span<const double> 读数, double 上限,
                  double 下限);

    // True while the operator's zoom or pan holds the view.
    bool 手动视图() const { return FManualView; }
    void 恢复自动范围();
    // The hover readout's text, empty while it is hidden.
    QString 悬停读数() const;

    // The chart as it shows, at its size, as a progressive JPEG of quality 100. On failure the
    // file is left as it was, 错误文本 says why and the result is false.
    bool 保存JPEG(const QString& path);
    const QString& 错误文本() const { return FError; }

    // Renders what the chart shows, scaled to fit `page` (aspect kept, centred at the top).
    void 打印到(QPainter& painter, const QRectF& page);
    // One page on `printer`, within its margins.
    void 打印到(QPrinter& printer);
    // The print preview of the chart: margins 1 inch all round, document "Untitled". The
    // caller owns the dialog and shows it; 打印预览 runs it modally.
    QPrintPreviewDialog* 创建打印预览(QWidget* parent);
    void 打印预览(QWidget* parent);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetUpLook();
    void SetUpChannels();
    void SetAutoRange(QCPRange& axis, const QCPRange& wanted);
    void ApplyRanges();

    QLocale FLocale;
    std::array<QCPGraph*, 通道数> FGraphs{};
    QCPTextElement* FTitle = nullptr;
    std::unique_ptr<HoverReadout> FHover;
    QCPRange FAutoX;
    QCPRange FAutoY;
    bool FManualView = false;
    bool FSettingRange = false;
    QString FError;
};

} // namespace gauge
