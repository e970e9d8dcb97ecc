// A program that records a test against the simulated gauge until a signal or a kill ends it,
// writing "journal N" on its standard output after each sync of the journal (N samples on
// disk). The tests kill it and look for the recording at the next start. Argument: the test
// database's path.

#include "app/termination_signals.h"
#include "form/main_form.h"
#include "link/engine_pump.h"
#include "quelnet/clock_resolution.h"
#include "testing/recording_message_boxes.h"
#include "ui/error_display.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <string>
#include <unistd.h>

using namespace gauge;

namespace {

// Fills the New dialog's boxes and confirms it.
void ConfirmNewDialog(ui::NewMeasurementDialog& dialog) {
    dialog.findChild<QLineEdit*>(QStringLiteral("名称框"))->setText(QStringLiteral("Spring 5N"));
    dialog.findChild<QLineEdit*>(QStringLiteral("批次框"))->setText(QStringLiteral("B-07"));
    dialog.findChild<QLineEdit*>(QStringLiteral("描述框"))->setText(QStringLiteral("killed"));
    dialog.findChild<QLineEdit*>(QStringLiteral("operatorBox"))->setText(QStringLiteral("R. K."));
    dialog.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 64;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    quelnet::TEngineScope engine;
    link::EnginePump pump;
    testing::RecordingMessageBoxes boxes;
    ui::ErrorDisplay errors(boxes);
    form::MainForm form(protocol::Family::Torque, errors, boxes, QString::fromLocal8Bit(argv[1]),
                        QLocale(QLocale::C));
    form.Journal().SetFlushListener([](std::int64_t samples) {
        const std::string line = "journal " + std::to_string(samples) + "\n";
        [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, line.data(), line.size());
    });
    app::TerminationSignals termination;
    QObject::connect(&termination, &app::TerminationSignals::terminationRequested, &application,
                     [](int signalNumber) { QCoreApplication::exit(128 + signalNumber); });
    form.Window().show();

    QWidget& window = form.Window();
    window.findChild<QComboBox*>(QStringLiteral("ComComboBox1"))
        ->setEditText(QStringLiteral("Simulated gauge"));
    window.findChild<QPushButton*>(QStringLiteral("按钮_联机"))->click();
    // Each step as soon as the window allows it: New once the gauge answers, the dialog's OK,
    // then Start. The timer also fires inside the dialog's modal loop.
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        using capture::MeasurementState;
        const MeasurementState state = form.Session().State();
        if (form.Frm_New().isVisible()) {
            ConfirmNewDialog(form.Frm_New());
        } else if (state == MeasurementState::Idle &&
                   !window.findChild<QLabel*>(QStringLiteral("型号显示"))->text().isEmpty()) {
            // Queued: the dialog's modal loop must not run inside this timer's own call, where
            // the timer does not fire again.
            QMetaObject::invokeMethod(
                window.findChild<QPushButton*>(QStringLiteral("按钮_新建测试")), "click",
                Qt::QueuedConnection);
        } else if (state == MeasurementState::Prepared) {
            window.findChild<QPushButton*>(QStringLiteral("按钮_开始测试"))->click();
        } else if (state == MeasurementState::Running) {
            steps.stop();
        }
    });
    steps.start(20);
    const int code = application.exec();
    form.Link().GoOffline();
    return code;
}
