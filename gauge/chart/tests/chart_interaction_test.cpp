/*
 * Drives a shown CurveChart with wheel, mouse-move, drag and double-click events and checks how
 * the operator's view and the hover readout respond. The ChartOnScreen fixture fills the chart
 * with 100 samples before each test. Its helpers turn plot coordinates into pixels and send events
 * straight to the widget through QApplication::sendEvent, so no real pointer is needed. The two
 * locale tests build their own German chart to check the decimal comma and the exponent form in
 * the readout.
 */
#include "chart/curve_chart.h"
#include "chart/elapsed_time_ticker.h"
#include "chart_test_support.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace gauge::chart {
namespace {

// One second in the chart's x unit, days; x values are seconds times this factor.
constexpr double Seconds = 1.0 / time_base::SecondsPerDay;

// k is 1-based, so sample 1 sits at 0 s, sample 36 at 0.2 * 35 = 7.0 s and sample 47 at 9.2 s.
double SampleX(int k) {
    return 0.2 * (k - 1) * Seconds;
}

// A chart on screen (offscreen), laid out, with a test of 100 samples (19.8 s) on a time axis
// of 30 s, so that a pixel is worth less than the samples' spacing. The span is set after the
// samples, which a recording would show on a narrower axis.
class ChartOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        chart.resize(900, 500);
        chart.show();
        // Events below are placed by pixel, so the window must be exposed and laid out first; a
        // failed wait ends SetUp and skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        chart.ResetForMeasurement(10);
        for (int k = 1; k <= 100; ++k)
            chart.AddSample(SampleX(k), Reading(k), 10, 5);
        chart.SetXSpan(30 * Seconds);
        // An immediate replot lays the axes out, so coordToPixel and the axis rect agree with the
        // pixels the events hit.
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }

    // Repeats every 20 samples between -4.0 and 5.5: k = 36 gives 16 * 0.5 - 4 = 4 and k = 47
    // gives 7 * 0.5 - 4 = -0.5, the values the hover test expects.
    static double Reading(int k) { return (k % 20) * 0.5 - 4.0; }

    // Rounds to whole pixels, so a point can land up to half a pixel off its exact place; the
    // readout's snapping still finds it.
    QPoint PixelOf(double x, double y) const {
        return QPointF(chart.xAxis->coordToPixel(x), chart.yAxis->coordToPixel(y)).toPoint();
    }
    QPoint PlotCentre() const { return chart.axisRect()->rect().center(); }

    // One step is 120 units of vertical angle delta. Positive steps zoom in, as the first test
    // shows with a narrower time range after +3; negative steps zoom out.
    void Wheel(const QPoint& at, int steps) {
        QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &event);
    }
    // buttons are the buttons held during the move: none while hovering, the left one while Drag
    // pans.
    void Move(const QPoint& at, Qt::MouseButtons buttons = Qt::NoButton) {
        QMouseEvent event(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&chart, &event);
    }
    // Press, four moves of a quarter of the offset each, then release where the last move ended;
    // with the -200 pixels used below each step is exactly -50.
    void Drag(const QPoint& from, const QPoint& to) {
        QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, from);
        const QPoint step = (to - from) / 4;
        for (int i = 1; i <= 4; ++i)
            Move(from + step * i, Qt::LeftButton);
        QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, from + step * 4);
    }

    CurveChart chart;
};

// After a wheel zoom the operator owns the view. 3000 more samples reach 0.2 * 3099 = 619.8 s, far
// past the 30 s axis, yet the shown range stays while AutoXRange follows the newest sample.
TEST_F(ChartOnScreen, WheelZoomsTimeAndLiveTrackingLeavesTheZoomAlone) {
    const QCPRange values = chart.yAxis->range();
    Wheel(PlotCentre(), 3);
    const QCPRange zoomed = chart.xAxis->range();
    EXPECT_LT(zoomed.size(), 30 * Seconds);
    // The wheel over the plot zooms time only; the value axis keeps its range.
    EXPECT_EQ(chart.yAxis->range(), values);
    EXPECT_TRUE(chart.IsManualView());

    // Samples past the 30 s would scroll the axis; the operator's view stays.
    for (int k = 101; k <= 3100; ++k)
        chart.AddSample(SampleX(k), Reading(k), 10, 5);
    EXPECT_EQ(chart.xAxis->range(), zoomed);
    EXPECT_DOUBLE_EQ(chart.AutoXRange().upper, SampleX(3100));

    // A double-click brings back the program's range, tracking on.
    QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, PlotCentre());
    EXPECT_FALSE(chart.IsManualView());
    EXPECT_EQ(chart.xAxis->range(), chart.AutoXRange());
    EXPECT_EQ(chart.yAxis->range(), chart.AutoYRange());
    // With tracking back on, a new sample moves the axis's right end to it.
    chart.AddSample(SampleX(3101), 1, 10, 5);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, SampleX(3101));
}

TEST_F(ChartOnScreen, WheelOverTheValueAxisZoomsValues) {
    const QCPRange time = chart.xAxis->range();
    const QCPRange values = chart.yAxis->range();
    const QRect plot = chart.axisRect()->rect();
    // Ten pixels left of the plot is over the value axis; -2 steps zoom out there, so the value
    // range grows and time stays.
    Wheel(QPoint(plot.left() - 10, plot.center().y()), -2);
    EXPECT_GT(chart.yAxis->range().size(), values.size());
    EXPECT_EQ(chart.xAxis->range(), time);
    EXPECT_TRUE(chart.IsManualView());
}

TEST_F(ChartOnScreen, DragPansAndAProgramRangeEndsTheOperatorsView) {
    const QCPRange time = chart.xAxis->range();
    const QPoint centre = PlotCentre();
    // Dragging 200 pixels left shows later times with the same width, up to a relative rounding of
    // 1e-9.
    Drag(centre, centre + QPoint(-200, 0));
    EXPECT_GT(chart.xAxis->range().lower, time.lower);
    EXPECT_NEAR(chart.xAxis->range().size(), time.size(), time.size() * 1e-9);
    EXPECT_TRUE(chart.IsManualView());

    chart.ResetForMeasurement(10); // a new test shows from its start
    EXPECT_FALSE(chart.IsManualView());
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0.0);
}

TEST_F(ChartOnScreen, HoverReadoutShowsTheTimeAndValueOfThePointUnderThePointer) {
    EXPECT_TRUE(chart.HoverText().isEmpty());
    // Sample 36 lies at 7.0 s with the reading 4; the pointer a little off it still finds it.
    Move(PixelOf(SampleX(36), Reading(36)) + QPoint(1, 20));
    // One decimal of the second and the value's shortest text: the reading 4 reads 4, not 4.0.
    EXPECT_EQ(chart.HoverText(), QStringLiteral("00:00:07.0  4"));
    Move(PixelOf(SampleX(47), Reading(47)));
    EXPECT_EQ(chart.HoverText(), QStringLiteral("00:00:09.2  -0.5"));

    // Away from the curve: the time and value under the pointer.
    Move(PixelOf(25 * Seconds, 5.0));
    const QStringList parts = chart.HoverText().split(QStringLiteral("  "));
    ASSERT_EQ(parts.size(), 2) << chart.HoverText().toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("00:00:25.0"));
    // Off the curve the value comes from the pointer's pixel, so it matches 5.0 only within the
    // value axis's pixel resolution.
    EXPECT_NEAR(parts[1].toDouble(), 5.0, 0.1);

    // Off the plot the readout goes away.
    Move(QPoint(2, 2));
    EXPECT_TRUE(chart.HoverText().isEmpty());
}

// A huge stored reading reads with an exponent, not as a row of digits.
TEST(CurveChartLocale, HoverReadoutWritesAHugeValueWithAnExponent) {
    CurveChart chart(nullptr, QLocale(QLocale::German, QLocale::Germany));
    chart.resize(700, 400);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const std::vector<double> x{0, Seconds, 2 * Seconds};
    const std::vector<double> readings{1, 3.4e38, -2.5e9};
    // A 3 s span for points at 0, 1 and 2 s keeps them well apart on the axis, so each can be
    // hovered on its own.
    chart.SetXSpan(3 * Seconds);
    chart.DrawMeasurement(x, readings, 10, 5);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    // Rows 1 and 2 only: the time has one decimal after a comma, and both huge readings use the
    // exponent form with a comma.
    const std::pair<int, const char*> expected[] = {{1, "00:00:01,0  3,4E+38"},
                                                    {2, "00:00:02,0  -2,5E+09"}};
    for (const auto& [row, text] : expected) {
        const QPoint at =
            QPointF(chart.xAxis->coordToPixel(x[row]), chart.yAxis->coordToPixel(readings[row]))
                .toPoint();
        QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
        EXPECT_EQ(chart.HoverText(), QString::fromUtf8(text));
    }
}

TEST(CurveChartLocale, HoverReadoutUsesTheLocalesDecimalMark) {
    CurveChart chart(nullptr, QLocale(QLocale::German, QLocale::Germany));
    chart.resize(700, 400);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    chart.ResetForMeasurement(10);
    chart.SetXSpan(2 * Seconds);
    chart.AddSample(0, 1, 10, 5);
    chart.AddSample(0.2 * Seconds, 2.25, 10, 5);
    chart.replot(QCustomPlot::rpImmediateRefresh);
    const QPoint at =
        QPointF(chart.xAxis->coordToPixel(0.2 * Seconds), chart.yAxis->coordToPixel(2.25))
            .toPoint();
    QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    // The German locale puts the comma in both the time and the value, and the shortest form keeps
    // both decimals of 2.25.
    EXPECT_EQ(chart.HoverText(), QStringLiteral("00:00:00,2  2,25"));
}

} // namespace
} // namespace gauge::chart
