#pragma once
// The curve chart `曲线显示`: the reading of a test over elapsed time beside its four limit
// lines and the zero line. Live samples come one at a time while the axes track them; a stored
// test is drawn at once or replayed row by row. x values are days of elapsed time, as the time
// axis labels them ("hh:mm:ss").
//
// While a test records, the time axis shows the recorded time with room ahead until it has the
// span the program set, then scrolls; the value axis takes in the recent values beyond the
// range the program set (see axis_tracking.h).
//
// The operator may zoom (wheel) and pan (drag) with the mouse; live tracking then leaves the
// view alone, and a double-click returns to the range the program keeps, tracking again. A
// readout shows the time and value under the pointer.

#include "axis_tracking.h"
#include "chart_channels.h"

#include <QLocale>
#include <QString>
#include <memory>
#include <qcustomplot.h>
#include <span>

class QPrintPreviewDialog;
class QPrinter;

namespace gauge::chart {

class HoverReadout;

class CurveChart : public QCustomPlot {
    Q_OBJECT

public:
    explicit CurveChart(QWidget* parent = nullptr, const QLocale& locale = QLocale());
    ~CurveChart() override;

    QCPGraph* Graph(Channel channel) const { return FGraphs[channel]; }

    // Clears the six channels; the time axis restarts at 0 with a span of 10 minutes.
    void Clear();
    // As Clear, then the value axis from -1.2 U with a span of 2.4 U (U the upper limit).
    void ResetForMeasurement(double upperLimit);

    // The range the program keeps for an axis. A minimum moves the axis and keeps its span; a
    // span keeps the minimum. A span not above 0, or a value that is not finite, leaves the
    // axis as it was. Setting a range ends the operator's zoom.
    void SetXMin(double min);
    void SetXSpan(double span);
    void SetXRange(double min, double span);
    void SetYMin(double min);
    void SetYSpan(double span);
    void SetYRange(double min, double span);
    const QCPRange& AutoXRange() const { return FAutoX; }
    const QCPRange& AutoYRange() const { return FAutoY; }

    // The six points of a live sample at x: the reading, +upper, -upper, +lower, -lower and 0.
    // The time axis shows the recorded time with room ahead (GrowTo) and then scrolls to keep
    // the newest point in view; the value axis widens to show the recent values beyond it. A
    // value that is not finite leaves a gap.
    void AddSample(double x, double reading, double upperLimit, double lowerLimit);
    // One row of a replay, added as a live sample is; the time axis keeps its span.
    void AddReplayPoint(double x, double reading, double upperLimit, double lowerLimit);
    // A stored test at once, in place of what the channels held: the reading of every row, and
    // the limit lines and the zero line across the same times. Rows whose time is not finite
    // are left out.
    void DrawMeasurement(std::span<const double> x, std::span<const double> reading,
                         double upperLimit, double lowerLimit);

    // True while the operator's zoom or pan holds the view.
    bool IsManualView() const { return FManualView; }
    void RestoreAutoRange();
    // The hover readout's text, empty while it is hidden.
    QString HoverText() const;

    // The chart as it shows, at its size, as a progressive JPEG of quality 100. On failure the
    // file is left as it was, ErrorText() says why and the result is false.
    bool SaveJpeg(const QString& path);
    const QString& ErrorText() const { return FError; }

    // Renders what the chart shows, scaled to fit `page` (aspect kept, centred at the top).
    void PrintTo(QPainter& painter, const QRectF& page);
    // One page on `printer`, within its margins.
    void PrintTo(QPrinter& printer);
    // The print preview of the chart: margins 1 inch all round, document "Untitled". The
    // caller owns the dialog and shows it; PrintPreview runs it modally.
    QPrintPreviewDialog* CreatePrintPreview(QWidget* parent);
    void PrintPreview(QWidget* parent);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetUpLook();
    void SetUpChannels();
    void SetAutoRange(QCPRange& kept, QCPRange& shown, const QCPRange& wanted);
    void AddPoint(double x, double reading, double upperLimit, double lowerLimit, bool recording);
    void ApplyRanges();

    QLocale FLocale;
    std::array<QCPGraph*, ChannelCount> FGraphs{};
    std::unique_ptr<HoverReadout> FHover;
    // The ranges the program keeps: as set, the time range scrolled by the points.
    QCPRange FKeptX;
    QCPRange FKeptY;
    // What the axes show of them while the operator's view does not hold.
    QCPRange FAutoX;
    QCPRange FAutoY;
    RecentValues FRecent;
    bool FManualView = false;
    bool FSettingRange = false;
    QString FError;
};

} // namespace gauge::chart
