// The main form online against the simulated gauge inside the application, as an operator
// runs it: first idle (polling and showing the readout), then recording a test (every reply a
// sample, the chart drawing it). For each run: CPU time of the process (user + system, % of one
// core; the simulated gauge's server runs in this process and is counted), the share of that
// time spent in the chart's replots, resident memory, and per poll the time from the reply
// reaching the engine (the worker's receive end) to the labels showing it (median, p99).
//
//   bench_gauge_app [SECONDS]   (default 60 per run)

#include "curve_chart.h"
#include "engine_pump.h"
#include "error_display.h"
#include "main_form.h"
#include "main_window_controls.h"
#include "quelnet/clock_resolution.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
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
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU time of the calling thread, for the replots on the GUI thread.
long long ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLong();
    return -1;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

// Answers every box with its default button and counts them; none is expected.
class SilentBoxes : public gauge::MessageBoxes {
public:
    QMessageBox::StandardButton Ask(QWidget*, const gauge::MessageBoxRequest& request) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.文本));
        return request.默认按钮;
    }
};

struct Figures {
    int replies = 0;
    double cpuPercent = 0;
    double replotPercentOfCpu = 0;
    long residentKb = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

class Measure {
public:
    explicit Measure(gauge::MainForm& form) : FForm(form) {
        // The worker's receive end, on the worker thread.
        form.设备().Connection().OnPreprocessIncomingFrame = [this](quelnet::TModbusConnection&,
                                                                    std::uint8_t*, int, int&) {
            FArrived.store(Clock::now().time_since_epoch().count());
        };
        // Connected after the form's own handler: the labels show the reply by now.
        QObject::connect(&form.设备(), &gauge::GaugeLink::replyDecoded, &form.主窗(), [this] {
            if (!FRunning)
                return;
            const Clock::time_point arrived{Clock::duration(FArrived.load())};
            FLatencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - arrived).count());
        });
        QObject::connect(&form.曲线显示(), &QCustomPlot::beforeReplot,
                         [this] { FReplotStart = ThreadCpuNs(); });
        QObject::connect(&form.曲线显示(), &QCustomPlot::afterReplot, [this] {
            if (FRunning)
                FReplotNs += ThreadCpuNs() - FReplotStart;
        });
    }

    Figures Run(int seconds) {
        FLatencies.clear();
        FReplotNs = 0;
        FRunning = true;
        const double cpu0 = CpuSeconds();
        const auto t0 = Clock::now();
        // A plain event loop: QTest::qWait would sleep between its turns and delay the replies.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = CpuSeconds() - cpu0;
        FRunning = false;
        Figures f;
        f.replies = static_cast<int>(FLatencies.size());
        f.cpuPercent = 100.0 * cpu / wall;
        f.replotPercentOfCpu = cpu > 0 ? 100.0 * (static_cast<double>(FReplotNs) / 1e9) / cpu : 0;
        f.residentKb = ResidentKb();
        f.medianMs = Percentile(FLatencies, 0.5);
        f.p99Ms = Percentile(FLatencies, 0.99);
        return f;
    }

private:
    gauge::MainForm& FForm;
    std::atomic<Clock::rep> FArrived{0};
    std::vector<double> FLatencies;
    long long FReplotStart = 0;
    long long FReplotNs = 0;
    bool FRunning = false;
};

void Print(const char* what, const Figures& f) {
    std::printf("%-34s %6d replies  CPU %5.2f %% of a core  replots %5.1f %% of that  RSS %6.1f MiB"
                "  reply->labels median %.3f ms  p99 %.3f ms\n",
                what, f.replies, f.cpuPercent, f.replotPercentOfCpu, f.residentKb / 1024.0,
                f.medianMs, f.p99Ms);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    quelnet::TEngineScope engine;
    gauge::EnginePump pump;
    SilentBoxes boxes;
    gauge::ErrorDisplay errors(boxes);
    errors.RouteEngineErrors();
    QTemporaryDir directory;
    gauge::MainForm form(errors, boxes, directory.filePath(QStringLiteral("db.mdb")));
    form.主窗().show();
    std::printf("before going online: RSS %.1f MiB\n", ResidentKb() / 1024.0);

    Measure measure(form);
    const gauge::MainWindowControls& c = form.主窗().控件();
    c.ComComboBox1->setEditText(QStringLiteral("Simulated gauge"));
    c.按钮_联机->click();
    if (!QTest::qWaitFor([&] { return !c.型号显示->text().isEmpty(); }, 10000)) {
        std::fprintf(stderr, "no reply from the simulated gauge\n");
        return 1;
    }
    Print("online, idle-polling", measure.Run(seconds));

    // A test recording: the dialog's work done through the session, then Start.
    form.曲线显示().清除曲线();
    const auto range =
        form.测试().确认新建({QStringLiteral("bench"), QStringLiteral("1"), QStringLiteral("-")},
                             c.上限显示->text(), form.数据库().最后SID());
    if (!range) {
        std::fprintf(stderr, "could not prepare a test\n");
        return 1;
    }
    c.按钮_开始测试->click();
    Print("online, recording a test", measure.Run(seconds));
    std::printf("samples recorded: %lld\n", static_cast<long long>(form.测试().样本数()));
    form.设备().GoOffline();
    return 0;
}
