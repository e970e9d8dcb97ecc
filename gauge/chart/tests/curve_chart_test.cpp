/*
 * Checks CurveChart's model without events: its six channels and their look, the starting axes,
 * how Clear, ResetForMeasurement and the span setters set the ranges, where live samples, replay
 * points and stored tests land in the graphs, and how the time and value axes follow the data.
 * Most checks read the graphs' data containers directly. ValueAt rebuilds the straight line the
 * chart draws between kept points, so the limit channels can be checked at every sample even
 * though they keep only a few points.
 */
#include "chart/curve_chart.h"
#include "chart/elapsed_time_ticker.h"
#include "chart_test_support.h"

#include <gtest/gtest.h>
#include <vector>

namespace gauge::chart {
namespace {

// One second in days, the chart's x unit.
constexpr double Seconds = 1.0 / time_base::SecondsPerDay;

// The x of live sample k (1-based): 0.2 s apart from 0.
double SampleX(int k) {
    return 0.2 * (k - 1) * Seconds;
}

// The value the drawn line has at x: a point's value, or the straight line between its
// neighbours, as the chart draws it.
double ValueAt(const QCPGraph& graph, double x) {
    const QCPGraphDataContainer& data = *graph.data();
    auto after = data.findBegin(x, false);
    if (after == data.constEnd())
        return std::numeric_limits<double>::quiet_NaN();
    if (after->key == x || after == data.constBegin())
        return after->key == x ? after->value : std::numeric_limits<double>::quiet_NaN();
    const auto before = after - 1;
    return before->value +
           (after->value - before->value) * (x - before->key) / (after->key - before->key);
}

TEST(CurveChart, HasTheSixChannelsInTheirOrderWithTheirLook) {
    CurveChart chart;
    EXPECT_EQ(chart.objectName(), QStringLiteral("曲线显示"));
    ASSERT_EQ(chart.graphCount(), 6);
    struct Expected {
        Channel channel;
        const char* name;
        const char* title;
        QColor colour; // of the form, or our pick where it leaves the chart's default
        double width;
        bool inLegend;
    };
    const QColor downLimit = QColor::fromRgb(0, 128, 255); // colour value 16744448
    // Four graphs are in the legend. The two lower-limit channels share one title and colour and
    // only LowerNegative is listed, while UpperNegative stays out.
    const Expected expected[] = {
        {Force, "力值", "Track", QColor(0, 255, 0), 2, true},
        {UpperPositive, "上限正", "Um limit", {}, 1, true},
        {UpperNegative, "上限负", "上限压", {}, 1, false},
        {LowerPositive, "下限正", "Down limit", downLimit, 1, false},
        {LowerNegative, "下限负", "Down limit", downLimit, 1, true},
        {Zero, "零刻度", "Zero", QColor(255, 255, 0), 1, true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const QCPGraph* graph = chart.Graph(e.channel);
        // Graph(channel) is the plot's graph at the channel's number, so the channel values double
        // as graph indices.
        EXPECT_EQ(graph, chart.graph(e.channel));
        EXPECT_EQ(graph->objectName(), QString::fromUtf8(e.name));
        EXPECT_EQ(graph->name(), QString::fromUtf8(e.title));
        // An invalid colour stands for the chart's own pick, which only the shared-colour checks
        // below constrain.
        if (e.colour.isValid()) {
            EXPECT_EQ(graph->pen().color(), e.colour);
        }
        EXPECT_DOUBLE_EQ(graph->pen().widthF(), e.width);
        EXPECT_EQ(chart.legend->hasItemWithPlottable(graph), e.inLegend);
        EXPECT_EQ(graph->keyAxis(), chart.xAxis);
        EXPECT_EQ(graph->valueAxis(), chart.yAxis);
    }
    // The two upper limit lines share a colour that differs from the other channels'.
    const QColor upper = chart.Graph(UpperPositive)->pen().color();
    EXPECT_EQ(chart.Graph(UpperNegative)->pen().color(), upper);
    for (const Channel other : {Force, LowerPositive, Zero})
        EXPECT_NE(chart.Graph(other)->pen().color(), upper);
    EXPECT_TRUE(chart.legend->visible());
    EXPECT_EQ(chart.legend->itemCount(), 4);
}

TEST(CurveChart, StartsWithTheAxesOfTheForm) {
    CurveChart chart;
    // The plot, then the legend below it: no title band above the plot.
    ASSERT_EQ(chart.plotLayout()->rowCount(), 2);
    EXPECT_EQ(chart.plotLayout()->element(0, 0), chart.axisRect());
    EXPECT_EQ(chart.plotLayout()->element(1, 0), chart.legend);
    // The value axis runs from -10 to 10 and the time axis covers one hour, 1/24 day, from 0.
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -10.0);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().size(), 20.0);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().size(), 1.0 / 24.0);
    EXPECT_TRUE(chart.xAxis->ticker().dynamicCast<ElapsedTimeTicker>());
    EXPECT_TRUE(chart.yAxis->ticker().dynamicCast<MinorTickTicker>());
    EXPECT_FALSE(chart.IsManualView());
}

TEST(CurveChart, ClearAndResetLeaveTheAxesAsTheProgramSetsThem) {
    CurveChart chart;
    chart.SetYRange(-3.0, 7.0);
    chart.SetXRange(5 * Seconds, 2 * Seconds);
    for (int k = 1; k <= 10; ++k)
        chart.AddSample(SampleX(k), k, 4, 2);
    const QCPRange values = chart.yAxis->range();

    // Clear empties all six channels and puts the time axis back to 0 with ClearedXSpan, leaving
    // the value axis as SetYRange and the samples left it.
    chart.Clear();
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(chart.graph(i)->data()->isEmpty()) << i;
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().size(), time_base::ClearedXSpan);
    EXPECT_EQ(chart.yAxis->range(), values); // the value axis is left alone

    for (int k = 1; k <= 10; ++k)
        chart.AddSample(SampleX(k), k, 4, 2);
    chart.SetXRange(0.5, 0.25);
    // Whatever range was set before, ResetForMeasurement empties the channels, resets time as
    // Clear does, and sets values to 1.2 times the limit on each side: 10.6 gives -12.72 with a
    // size of 25.44.
    chart.ResetForMeasurement(10.6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(chart.graph(i)->data()->isEmpty()) << i;
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().size(), time_base::ClearedXSpan);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -12.72);
    EXPECT_NEAR(chart.yAxis->range().size(), 25.44, 1e-12);
}

TEST(CurveChart, KeepsItsOwnSpanWhenTheProgramAsksForNoneOrANegativeOne) {
    struct Case {
        double upperLimit;
        double lower; // -1.2 U; the span of 2.4 U is refused, the last one stays
    };
    for (const Case& c : {Case{0.0, 0.0}, Case{-5.0, 6.0}}) {
        CurveChart chart;
        // The lower end follows -1.2 U while the refused span keeps the starting 20: U = -5 gives
        // the lower end 6.0 and a span of -12, so the axis runs from 6 to 26.
        chart.ResetForMeasurement(c.upperLimit);
        EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, c.lower) << c.upperLimit;
        EXPECT_DOUBLE_EQ(chart.yAxis->range().size(), 20.0) << c.upperLimit;
        chart.AddSample(0, -30, c.upperLimit, 0); // still draws and tracks
        EXPECT_TRUE(chart.yAxis->range().contains(-30)) << c.upperLimit;
    }
    CurveChart chart;
    // Zero, negative, NaN and infinite spans and a NaN minimum are all ignored: the axis keeps its
    // starting hour from 0.
    for (const double bad : {0.0, -1.0, qQNaN(), qInf()})
        chart.SetXSpan(bad);
    chart.SetXMin(qQNaN());
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().size(), 1.0 / 24.0);
}

// A live sample puts the reading on Force and the limits as plus and minus upper, plus and minus
// lower, and 0 on the other five channels, all at the sample's x.
TEST(CurveChart, PlacesTheSixPointsOfALiveSampleAtItsTime) {
    CurveChart chart;
    chart.ResetForMeasurement(10.6);
    const double readings[] = {0.0, 3.25, -7.5, 11.0};
    for (int k = 1; k <= 4; ++k)
        chart.AddSample(SampleX(k), readings[k - 1], 10.6, 4.2);

    const QCPGraphDataContainer& track = *chart.Graph(Force)->data();
    ASSERT_EQ(track.size(), 4);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_DOUBLE_EQ(track.at(k - 1)->key, SampleX(k));
        EXPECT_DOUBLE_EQ(track.at(k - 1)->value, readings[k - 1]);
    }
    // The sixth sample lies 1 s after the first: the caller's clock runs at 0.2 s a sample.
    EXPECT_EQ(ElapsedTimeText(SampleX(6) * time_base::SecondsPerDay), QStringLiteral("00:00:01"));
    const std::pair<Channel, double> lines[] = {{UpperPositive, 10.6},
                                                {UpperNegative, -10.6},
                                                {LowerPositive, 4.2},
                                                {LowerNegative, -4.2},
                                                {Zero, 0.0}};
    for (const auto& [channel, value] : lines) {
        const QCPGraph& graph = *chart.Graph(channel);
        // Each limit line covers the same times as the track, from the first to the last sample,
        // whatever points it keeps in between.
        EXPECT_DOUBLE_EQ(graph.data()->constBegin()->key, SampleX(1)) << channel;
        EXPECT_DOUBLE_EQ((graph.data()->constEnd() - 1)->key, SampleX(4)) << channel;
        for (int k = 1; k <= 4; ++k)
            EXPECT_DOUBLE_EQ(ValueAt(graph, SampleX(k)), value) << channel << " sample " << k;
    }
}

TEST(CurveChart, LimitChannelsKeepOnlyTheirChangesYetDrawTheSameLines) {
    CurveChart chart;
    chart.ResetForMeasurement(10);
    // Limits as a gauge reports them: a change of the upper limit at sample 5000, of the lower
    // one at 8000 and back at 8001.
    const int samples = 10000;
    // The upper limit changes once, at 5000; the lower one has a single-sample blip at 8000.
    auto upperAt = [](int k) { return k < 5000 ? 10.0 : 12.5; };
    auto lowerAt = [](int k) { return k == 8000 ? 3.0 : 2.0; };
    for (int k = 1; k <= samples; ++k)
        chart.AddSample(SampleX(k), (k % 7) - 3.0, upperAt(k), lowerAt(k));

    EXPECT_EQ(chart.Graph(Force)->data()->size(), samples);
    // Five is the least that carries the lower limit exactly under interpolation: samples 1, 7999,
    // 8000, 8001 and 10000.
    for (const Channel channel : {UpperPositive, UpperNegative, LowerPositive, LowerNegative, Zero})
        EXPECT_LE(chart.Graph(channel)->data()->size(), 5) << channel;
    // The line through the kept points passes through every sample's point.
    for (int k = 1; k <= samples; ++k) {
        const double x = SampleX(k);
        ASSERT_DOUBLE_EQ(ValueAt(*chart.Graph(UpperPositive), x), upperAt(k)) << k;
        ASSERT_DOUBLE_EQ(ValueAt(*chart.Graph(UpperNegative), x), -upperAt(k)) << k;
        ASSERT_DOUBLE_EQ(ValueAt(*chart.Graph(LowerPositive), x), lowerAt(k)) << k;
        ASSERT_DOUBLE_EQ(ValueAt(*chart.Graph(LowerNegative), x), -lowerAt(k)) << k;
        ASSERT_DOUBLE_EQ(ValueAt(*chart.Graph(Zero), x), 0.0) << k;
    }
    // Between two samples across a change the line slopes as it would through every point.
    const double between = (SampleX(4999) + SampleX(5000)) / 2;
    EXPECT_NEAR(ValueAt(*chart.Graph(UpperPositive), between), 11.25, 1e-9);
}

TEST(CurveChart, TimeAxisScrollsOncePointsPassItsRightEnd) {
    CurveChart chart;
    chart.ResetForMeasurement(10);
    const int inView = 3001; // 600.0 s, the right end of ten minutes
    for (int k = 1; k <= inView; ++k)
        chart.AddSample(SampleX(k), 1, 10, 5);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().size(), time_base::ClearedXSpan);

    // From sample 3002 on the axis scrolls: its right end is the newest x and its width stays the
    // cleared span, within 1e-12 day.
    for (int k = inView + 1; k <= inView + 50; ++k) {
        chart.AddSample(SampleX(k), 1, 10, 5);
        ASSERT_DOUBLE_EQ(chart.xAxis->range().upper, SampleX(k)) << k;
        ASSERT_NEAR(chart.xAxis->range().size(), time_base::ClearedXSpan, 1e-12) << k;
    }
}

// While a test records, the time axis starts narrow and grows with the recorded time until it
// has the ten minutes of a cleared chart; it never narrows and always shows the newest point.
TEST(CurveChart, WhileRecordingTheTimeAxisShowsTheRecordedTimeWithRoomAhead) {
    CurveChart chart;
    chart.ResetForMeasurement(10);
    double span = 0;
    // Sample 51 lies at 0.2 * 50 = 10 s.
    const int tenSeconds = 51;
    for (int k = 1; k <= 3001; ++k) {
        chart.AddSample(SampleX(k), 1, 10, 5);
        const QCPRange shown = chart.xAxis->range();
        ASSERT_DOUBLE_EQ(shown.lower, 0.0) << k;
        ASSERT_LE(SampleX(k), shown.upper) << k;
        // The span may only grow, sample by sample.
        ASSERT_GE(shown.size(), span) << k;
        span = shown.size();
        if (k == tenSeconds) {
            EXPECT_GE(SampleX(k), 0.5 * span) << "a 10 s test fills at least half the width";
            EXPECT_LT(SampleX(k), span) << "with room ahead";
        }
    }
    // By 600 s the growing span has reached the cleared span and stops there.
    EXPECT_DOUBLE_EQ(span, time_base::ClearedXSpan);
    EXPECT_EQ(chart.xAxis->range(), chart.AutoXRange());
}

TEST(CurveChart, ValueAxisWidensForValuesBeyondIt) {
    CurveChart chart;
    chart.ResetForMeasurement(10.6);
    chart.AddSample(0, 50, 10.6, 2);
    EXPECT_GE(chart.yAxis->range().upper, 50.0);
    // The lower end stays at -12.72: only the side the reading passes widens.
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -12.72);
    chart.AddSample(Seconds, -40, 10.6, 2);
    EXPECT_LE(chart.yAxis->range().lower, -40.0);
    const QCPRange widened = chart.yAxis->range();
    chart.AddSample(2 * Seconds, 1, 10.6, 2);
    // A later reading inside the range leaves the widened axis unchanged.
    EXPECT_EQ(chart.yAxis->range(), widened);
    chart.AddSample(3 * Seconds, 1, 30, 2); // a limit beyond the axis shows too
    // A limit of 30 does not shrink the widened range back.
    EXPECT_GE(chart.yAxis->range().upper, 50.0);
    EXPECT_LE(chart.yAxis->range().lower, -40.0);
}

// A single reading far out of range widens the value axis while it is recent; afterwards the
// axis follows the recent values and the range the program set.
TEST(CurveChart, AHugeReadingWidensTheValueAxisOnlyWhileItIsRecent) {
    CurveChart chart;
    chart.ResetForMeasurement(10.6);
    const QCPRange set = chart.yAxis->range();
    chart.AddSample(SampleX(1), 3.4e38, 10.6, 2);
    EXPECT_GE(chart.yAxis->range().upper, 3.4e38);
    // recent is how many 0.2 s steps fit in RecentValues::RecentSpan; samples 2 to recent keep the
    // huge reading within that span, so the axis stays wide.
    const int recent = static_cast<int>(RecentValues::RecentSpan / SampleX(2));
    for (int k = 2; k <= recent; ++k)
        chart.AddSample(SampleX(k), k % 5 - 2.0, 10.6, 2);
    EXPECT_GE(chart.yAxis->range().upper, 3.4e38);
    // Sample recent + 2 lies 0.2 * (recent + 1) s after sample 1, more than RecentSpan, so the
    // huge reading has aged out: the axis is back at the set lower end with an upper end just
    // above 15.
    chart.AddSample(SampleX(recent + 2), 15.0, 10.6, 2);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, set.lower);
    EXPECT_GE(chart.yAxis->range().upper, 15.0);
    EXPECT_LT(chart.yAxis->range().upper, 16.0);
}

TEST(CurveChart, ValuesThatAreNotFiniteLeaveGaps) {
    CurveChart chart;
    chart.AddSample(0, 1, 5, 2);
    // A NaN reading and an infinite limit are stored as NaN points that break the lines; the next
    // sample has a NaN time and is dropped, leaving three of the four samples.
    chart.AddSample(Seconds, qQNaN(), qInf(), 2);
    chart.AddSample(qQNaN(), 1, 5, 2); // no time: nothing to place
    chart.AddSample(2 * Seconds, 1, 5, 2);
    const QCPGraphDataContainer& track = *chart.Graph(Force)->data();
    ASSERT_EQ(track.size(), 3);
    EXPECT_TRUE(std::isnan(track.at(1)->value));
    EXPECT_TRUE(std::isnan(ValueAt(*chart.Graph(UpperPositive), Seconds)));
    EXPECT_DOUBLE_EQ(ValueAt(*chart.Graph(UpperPositive), 2 * Seconds), 5.0);
    // Nothing finite lies beyond the starting axis, so it keeps -10 to 10.
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -10.0);
    EXPECT_DOUBLE_EQ(chart.yAxis->range().upper, 10.0);
}

// 100000 rows go past 65535, the largest 16-bit count; rows 65534 to 65536 are checked on both
// sides of it.
TEST(CurveChart, DrawsAStoredTestWholeBeyond65535Rows) {
    CurveChart chart;
    chart.ResetForMeasurement(20);
    const std::size_t rows = 100000;
    std::vector<double> x(rows), readings(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        x[i] = 0.2 * static_cast<double>(i) * Seconds;
        readings[i] = static_cast<double>(i % 1000) / 100.0 - 5.0;
    }
    // The span is set to the last row's time before drawing, so the program's axis covers the test
    // exactly and must hold afterwards.
    chart.SetXSpan(x.back());
    chart.DrawMeasurement(x, readings, 10.6, 4.5);

    const QCPGraphDataContainer& track = *chart.Graph(Force)->data();
    ASSERT_EQ(track.size(), static_cast<int>(rows));
    for (const std::size_t i :
         {std::size_t{0}, std::size_t{65534}, std::size_t{65535}, std::size_t{65536}, rows - 1}) {
        EXPECT_DOUBLE_EQ(track.at(static_cast<int>(i))->key, x[i]) << i;
        EXPECT_DOUBLE_EQ(track.at(static_cast<int>(i))->value, readings[i]) << i;
    }
    const std::pair<Channel, double> lines[] = {{UpperPositive, 10.6},
                                                {UpperNegative, -10.6},
                                                {LowerPositive, 4.5},
                                                {LowerNegative, -4.5},
                                                {Zero, 0.0}};
    for (const auto& [channel, value] : lines)
        for (const std::size_t i : {std::size_t{0}, rows / 3, rows - 1})
            EXPECT_DOUBLE_EQ(ValueAt(*chart.Graph(channel), x[i]), value)
                << channel << " row " << i;
    // The program's axes hold: the test fits them.
    EXPECT_DOUBLE_EQ(chart.xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(chart.xAxis->range().upper, x.back());
    // ResetForMeasurement(20) set the lower end to -1.2 * 20 = -24; the drawn limits of 10.6 do
    // not move it.
    EXPECT_DOUBLE_EQ(chart.yAxis->range().lower, -24.0);

    // A second test replaces the first; a test without rows leaves every channel empty.
    chart.DrawMeasurement(std::span(x).first(3), std::span(readings).first(3), 1, 0.5);
    EXPECT_EQ(chart.Graph(Force)->data()->size(), 3);
    chart.DrawMeasurement({}, {}, 1, 0.5);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(chart.graph(i)->data()->isEmpty()) << i;
}

TEST(CurveChart, ReplayAddsOneRowAtATime) {
    CurveChart chart;
    chart.Clear();
    // A span of 100 * 0.1 s = 10 s, which the last replay point reaches exactly.
    chart.SetXSpan(100 * 0.1 * Seconds);
    for (int i = 1; i <= 100; ++i) {
        chart.AddReplayPoint(i * 0.1 * Seconds, i / 10.0, 10.6, 4);
        // Each call adds exactly one row to the track.
        ASSERT_EQ(chart.Graph(Force)->data()->size(), i);
    }
    EXPECT_DOUBLE_EQ((chart.Graph(Force)->data()->constEnd() - 1)->value, 10.0);
    // At 5 s the lower limit 4 reads as -4 on LowerNegative.
    EXPECT_DOUBLE_EQ(ValueAt(*chart.Graph(LowerNegative), 5 * Seconds), -4.0);
    EXPECT_NEAR(chart.xAxis->range().upper, 10 * Seconds, 1e-15);
}

} // namespace
} // namespace gauge::chart
