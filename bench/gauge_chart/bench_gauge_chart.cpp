// The curve chart under a long test: resident memory at a million live samples (against six
// plain channels of a million points each), the cost of one live sample, a replot of 65,535 and
// of 1,000,000 points, and drawing a stored test of that many rows (set and replot).

#include "chart/curve_chart.h"
#include "chart/elapsed_time_ticker.h"
#include "process_figures.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using gauge::chart::CurveChart;

constexpr int Million = 1000000;
constexpr double Seconds = 1.0 / gauge::time_base::SecondsPerDay;

double SampleX(int k) {
    return 0.2 * (k - 1) * Seconds;
}
double Reading(int k) {
    return 8.0 * std::sin(k / 40.0) + 0.01 * (k % 13);
}

double Settled() {
    malloc_trim(0);
    return bench::ResidentMiB();
}

// Wall time and this thread's CPU time of `work`, in milliseconds: the machine may be shared,
// and the CPU time tells what the chart itself costs.
struct Cost {
    double wall;
    double cpu;
};

template <typename Work> Cost Measure(Work&& work) {
    const auto start = Clock::now();
    const double cpu = bench::ThreadCpuMs();
    work();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            bench::ThreadCpuMs() - cpu};
}

// Medians of seven runs.
template <typename Work> Cost Median(Work&& work) {
    std::vector<double> wall, cpu;
    for (int round = 0; round < 7; ++round) {
        const Cost cost = Measure(work);
        wall.push_back(cost.wall);
        cpu.push_back(cost.cpu);
    }
    return {bench::Percentile(wall, 0.5), bench::Percentile(cpu, 0.5)};
}

void ShowChart(gauge::chart::CurveChart& chart) {
    chart.resize(1000, 600);
    chart.show();
    QApplication::processEvents();
}

void LiveMemory() {
    const double before = Settled();
    {
        gauge::chart::CurveChart chart;
        ShowChart(chart);
        chart.ResetForMeasurement(10.6);
        for (int k = 1; k <= Million; ++k)
            chart.AddSample(SampleX(k), Reading(k), 10.6, 4.2);
        chart.replot(QCustomPlot::rpImmediateRefresh);
        int limitPoints = 0;
        for (int c = gauge::chart::UpperPositive; c < static_cast<int>(gauge::chart::ChannelCount);
             ++c)
            limitPoints += chart.graph(c)->data()->size();
        const double after = bench::ResidentMiB();
        std::printf("chart with 1,000,000 live samples: resident %.1f MiB (+%.1f MiB for the "
                    "chart), track %d points, five limit/zero channels %d points together\n",
                    after, after - before, chart.Graph(gauge::chart::Force)->data()->size(),
                    limitPoints);
    }
    const double plainBefore = Settled();
    {
        // What six channels of a point per sample would hold.
        QCustomPlot plain;
        for (int c = 0; c < 6; ++c)
            plain.addGraph();
        const double limits[6] = {0, 10.6, -10.6, 4.2, -4.2, 0};
        for (int k = 1; k <= Million; ++k)
            for (int c = 0; c < 6; ++c)
                plain.graph(c)->addData(SampleX(k), c == 0 ? Reading(k) : limits[c]);
        std::printf("for comparison, six plain channels of 1,000,000 points: +%.1f MiB\n",
                    bench::ResidentMiB() - plainBefore);
    }
}

void SampleCost() {
    gauge::chart::CurveChart chart;
    ShowChart(chart);
    chart.ResetForMeasurement(10.6);
    std::vector<double> ns;
    ns.reserve(Million);
    for (int k = 1; k <= Million; ++k) {
        const auto start = Clock::now();
        chart.AddSample(SampleX(k), Reading(k), 10.6, 4.2);
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        // The event loop runs between samples in the program; now and then here too.
        if (k % 5000 == 0)
            QApplication::processEvents();
    }
    std::printf("加入样本 over 1,000,000 samples: median %.0f ns, p99 %.0f ns, max %.0f us\n",
                bench::Percentile(ns, 0.5), bench::Percentile(ns, 0.99),
                bench::Percentile(ns, 1.0) / 1000.0);
}

struct StoredMeasurement {
    std::vector<double> x, readings;
};

StoredMeasurement Rows(int count) {
    StoredMeasurement stored;
    stored.x.resize(static_cast<std::size_t>(count));
    stored.readings.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        stored.x[static_cast<std::size_t>(i)] = SampleX(i + 1);
        stored.readings[static_cast<std::size_t>(i)] = Reading(i + 1);
    }
    return stored;
}

void Replots(int count) {
    const StoredMeasurement stored = Rows(count);
    gauge::chart::CurveChart chart;
    ShowChart(chart);
    chart.Clear();
    chart.SetYRange(-12.72, 25.44);
    chart.SetXSpan(stored.x.back());

    const Cost draw = Median([&] {
        chart.DrawMeasurement(stored.x, stored.readings, 10.6, 4.2);
        chart.replot(QCustomPlot::rpImmediateRefresh);
    });
    const Cost whole = Median([&] { chart.replot(QCustomPlot::rpImmediateRefresh); });
    // A live view: the last ten minutes of the test.
    chart.SetXRange(stored.x.back() - gauge::time_base::ClearedXSpan,
                    gauge::time_base::ClearedXSpan);
    const Cost window = Median([&] { chart.replot(QCustomPlot::rpImmediateRefresh); });
    std::printf("%9d points (medians of 7, wall / CPU ms): replot of the whole test %.1f / %.1f, "
                "of its last 10 minutes %.1f / %.1f; 绘制测试 (set + replot) %.1f / %.1f\n",
                count, whole.wall, whole.cpu, window.wall, window.cpu, draw.wall, draw.cpu);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    LiveMemory();
    SampleCost();
    Replots(65535);
    Replots(Million);
    return 0;
}
