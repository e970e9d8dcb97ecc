// The picture of the running torque meter for README.md: the main form online against its
// simulated gauge, a test recorded for a while, saved, then reviewed with its data panel open.
// Run it where a display is (xvfb-run -a), or offscreen:
//
//   gauge_app_screenshot OUT.png [SECONDS]   (default 20 s of recording)

#include "chart/curve_chart.h"
#include "form/main_form.h"
#include "link/engine_pump.h"
#include "operator.h"
#include "quelnet/clock_resolution.h"
#include "ui/error_display.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {

class SilentBoxes : public gauge::ui::MessageBoxes {
public:
    QMessageBox::StandardButton Ask(QWidget*,
                                    const gauge::ui::MessageBoxRequest& request) override {
        return request.DefaultButton;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gauge_app_screenshot OUT.png [SECONDS]\n");
        return 64;
    }
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    quelnet::TEngineScope engine;
    gauge::link::EnginePump pump;
    SilentBoxes boxes;
    gauge::ui::ErrorDisplay errors(boxes);
    QTemporaryDir directory;
    gauge::form::MainForm form(gauge::protocol::Family::Torque, errors, boxes,
                               directory.filePath(QStringLiteral("db.mdb")));
    form.Window().show();
    (void)QTest::qWaitForWindowExposed(&form.Window());

    if (!bench::GoOnlineToSimulatedGauge(form) ||
        !bench::PrepareTest(form, {QStringLiteral("Torque 30 N.m"), QStringLiteral("B-01"),
                                   QStringLiteral("Screenshot")}))
        return 1;
    bench::Click(form, "按钮_开始测试");
    QTest::qWait(seconds * 1000);
    bench::Click(form, "按钮_暂停测试");
    bench::Click(form, "按钮_保存测试");
    (void)QTest::qWaitFor([&] { return bench::Part(form, "查看数据按钮").isEnabled(); }, 5000);
    bench::Click(form, "查看数据按钮");
    QTest::qWait(500);
    if (!form.Window().grab().save(QString::fromLocal8Bit(argv[1])))
        return 1;
    form.Link().GoOffline();
    return 0;
}
