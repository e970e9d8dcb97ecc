// The picture of the running torque meter for README.md: the main form online against its
// simulated gauge, a test recorded for a while, saved, then reviewed with its data panel open.
// Run it where a display is (xvfb-run -a), or offscreen:
//
//   gauge_app_screenshot OUT.png [SECONDS]   (default 20 s of recording)

#include "curve_chart.h"
#include "engine_pump.h"
#include "error_display.h"
#include "main_form.h"
#include "main_window_controls.h"
#include "quelnet/clock_resolution.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {

class SilentBoxes : public gauge::MessageBoxes {
public:
    QMessageBox::StandardButton Ask(QWidget*, const gauge::MessageBoxRequest& request) override {
        return request.默认按钮;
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
    gauge::EnginePump pump;
    SilentBoxes boxes;
    gauge::ErrorDisplay errors(boxes);
    QTemporaryDir directory;
    gauge::MainForm form(errors, boxes, directory.filePath(QStringLiteral("db.mdb")));
    form.主窗().show();
    (void)QTest::qWaitForWindowExposed(&form.主窗());

    const gauge::MainWindowControls& c = form.主窗().控件();
    c.ComComboBox1->setEditText(QStringLiteral("Simulated gauge"));
    c.按钮_联机->click();
    if (!QTest::qWaitFor([&] { return !c.型号显示->text().isEmpty(); }, 10000))
        return 1;
    form.曲线显示().清除曲线();
    if (!form.测试().确认新建(
            {QStringLiteral("Torque 30 N.m"), QStringLiteral("B-01"), QStringLiteral("Screenshot")},
            c.上限显示->text(), form.数据库().最后SID()))
        return 1;
    c.按钮_开始测试->click();
    QTest::qWait(seconds * 1000);
    c.按钮_暂停测试->click();
    c.按钮_保存测试->click();
    (void)QTest::qWaitFor([&] { return c.查看数据按钮->isEnabled(); }, 5000);
    c.查看数据按钮->click();
    QTest::qWait(500);
    if (!form.主窗().grab().save(QString::fromLocal8Bit(argv[1])))
        return 1;
    form.设备().GoOffline();
    return 0;
}
