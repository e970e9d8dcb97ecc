// The main form online against the simulated gauge inside the application, as an operator
// runs it: first idle (polling and showing the readout), then recording a test (every reply a
// sample, the chart drawing it). For each run: CPU time of the process (user + system, % of one
// core; the simulated gauge's server runs in this process and is counted), the share of that
// time spent in the chart's replots, resident memory, and per poll the time from the reply
// reaching the engine (the worker's receive end) to the labels showing it (median, p99).
//
//   bench_gauge_app [SECONDS]   (default 60 per run)

#include "chart/curve_chart.h"
#include "form/main_form.h"
#include "link/engine_pump.h"
#include "operator.h"
#include "process_figures.h"
#include "quelnet/clock_resolution.h"
#include "ui/error_display.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Answers every box with its default button and counts them; none is expected.
class SilentBoxes : public gauge::ui::MessageBoxes {
public:
    QMessageBox::StandardButton Ask(QWidget*,
                                    const gauge::ui::MessageBoxRequest& request) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.Text));
        return request.DefaultButton;
    }
};

struct Figures {
    int replies = 0;
    double cpuPercent = 0;
    double replotPercentOfCpu = 0;
    double residentMiB = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

class Measure {
public:
    explicit Measure(gauge::form::MainForm& form) : FForm(form) {
        // The worker's receive end, on the worker thread.
        form.Link().Connection().OnPreprocessIncomingFrame = [this](quelnet::TModbusConnection&,
                                                                    std::uint8_t*, int, int&) {
            FArrived.store(Clock::now().time_since_epoch().count());
        };
        // Connected after the form's own handler: the labels show the reply by now.
        QObject::connect(
            &form.Link(), &gauge::link::GaugeLink::replyDecoded, &form.Window(), [this] {
                if (!FRunning)
                    return;
                const Clock::time_point arrived{Clock::duration(FArrived.load())};
                FLatencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - arrived).count());
            });
        QObject::connect(&form.Chart(), &QCustomPlot::beforeReplot,
                         [this] { FReplotStart = bench::ThreadCpuMs(); });
        QObject::connect(&form.Chart(), &QCustomPlot::afterReplot, [this] {
            if (FRunning)
                FReplotMs += bench::ThreadCpuMs() - FReplotStart;
        });
    }

    Figures Run(int seconds) {
        FLatencies.clear();
        FReplotMs = 0;
        FRunning = true;
        const double cpu0 = bench::ProcessCpuSeconds();
        const auto t0 = Clock::now();
        // A plain event loop: QTest::qWait would sleep between its turns and delay the replies.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = bench::ProcessCpuSeconds() - cpu0;
        FRunning = false;
        Figures f;
        f.replies = static_cast<int>(FLatencies.size());
        f.cpuPercent = 100.0 * cpu / wall;
        f.replotPercentOfCpu = cpu > 0 ? 100.0 * (FReplotMs / 1e3) / cpu : 0;
        f.residentMiB = bench::ResidentMiB();
        f.medianMs = bench::Percentile(FLatencies, 0.5);
        f.p99Ms = bench::Percentile(FLatencies, 0.99);
        return f;
    }

private:
    gauge::form::MainForm& FForm;
    std::atomic<Clock::rep> FArrived{0};
    std::vector<double> FLatencies;
    double FReplotStart = 0;
    double FReplotMs = 0;
    bool FRunning = false;
};

void Print(const char* what, const Figures& f) {
    std::printf("%-34s %6d replies  CPU %5.2f %% of a core  replots %5.1f %% of that  RSS %6.1f MiB"
                "  reply->labels median %.3f ms  p99 %.3f ms\n",
                what, f.replies, f.cpuPercent, f.replotPercentOfCpu, f.residentMiB, f.medianMs,
                f.p99Ms);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    quelnet::TEngineScope engine;
    gauge::link::EnginePump pump;
    SilentBoxes boxes;
    gauge::ui::ErrorDisplay errors(boxes);
    errors.RouteEngineErrors();
    QTemporaryDir directory;
    gauge::form::MainForm form(gauge::protocol::Family::Torque, errors, boxes,
                               directory.filePath(QStringLiteral("db.mdb")));
    form.Window().show();
    std::printf("before going online: RSS %.1f MiB\n", bench::ResidentMiB());

    Measure measure(form);
    if (!bench::GoOnlineToSimulatedGauge(form)) {
        std::fprintf(stderr, "no reply from the simulated gauge\n");
        return 1;
    }
    Print("online, idle-polling", measure.Run(seconds));

    // A test recording: the dialog's work done through the session, then Start.
    if (!bench::PrepareTest(form,
                            {QStringLiteral("bench"), QStringLiteral("1"), QStringLiteral("-")})) {
        std::fprintf(stderr, "could not prepare a test\n");
        return 1;
    }
    bench::Click(form, "按钮_开始测试");
    Print("online, recording a test", measure.Run(seconds));
    std::printf("samples recorded: %lld\n", static_cast<long long>(form.Session().SampleCount()));
    form.Link().GoOffline();
    return 0;
}
