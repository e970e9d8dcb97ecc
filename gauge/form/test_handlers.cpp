/*
 * Connects the window's five test buttons to handlers on the shared FormParts, each call wrapped
 * by Guarded with the error display, and routes the New dialog's confirm hook to RzBitBtn1Click.
 * The capture session drives the buttons: each stateChanged applies its 按钮() to the window again,
 * and captureFull messages reach the error display queued. New opens the dialog only when its
 * button reads "New" and 按钮_联机 is disabled; with any other text it cancels through the session.
 * Confirming clears the chart, asks the session to confirm with the dialog's three inputs, the
 * shown upper limit and the database's last SID, and on success selects the list's last row and
 * applies the returned Y range.
 */
#include "test_handlers.h"

#include "capture_session.h"
#include "curve_chart.h"
#include "gauge_link.h"
#include "guarded.h"
#include "main_window.h"
#include "main_window_controls.h"
#include "messages.h"
#include "new_test_dialog.h"
#include "test_database.h"
#include "test_list_model.h"
#include "test_list_selection.h"
#include "work_progress.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace gauge {
namespace {

// The unit, upper and lower texts as the window's labels show them, handed to the session's save.
ShownTexts 显示文本(const MainWindowControls& c) {
    return {c.单位显示0->text(), c.上限显示->text(), c.下限显示->text()};
}

} // namespace

TestHandlers::TestHandlers(FormParts& parts, QObject* parent) : QObject(parent), F(parts) {
    ErrorDisplay& 错误 = F.错误显示;
    MainWindow& 窗 = F.主窗;
    // One table pairs each window signal with its handler, so a single loop connects all five.
    const struct {
        void (MainWindow::*signal)();
        void (TestHandlers::*handler)();
    } 按钮[] = {
        {&MainWindow::newTestClicked, &TestHandlers::按钮_新建测试Click},
        {&MainWindow::startClicked, &TestHandlers::按钮_开始测试Click},
        {&MainWindow::pauseClicked, &TestHandlers::按钮_暂停测试Click},
        {&MainWindow::stopClicked, &TestHandlers::按钮_结束测试Click},
        {&MainWindow::saveClicked, &TestHandlers::按钮_保存测试Click},
    };
    for (const auto& 项 : 按钮)
        connect(&窗, 项.signal, this, Guarded(错误, [this, h = 项.handler] { (this->*h)(); }));
    F.Frm_New.SetConfirmHook([this] { RzBitBtn1Click(); });
    connect(&F.测试, &CaptureSession::stateChanged, this,
            [this] { F.主窗.ApplyTestButtons(F.测试.按钮()); });
    // Told once the handler that filled the buffers has returned.
    connect(
        &F.测试, &CaptureSession::captureFull, this,
        [&错误](const QString& message) { 错误.Show(message); }, Qt::QueuedConnection);
    // Applied once here too, so the buttons match the session before its first stateChanged.
    F.主窗.ApplyTestButtons(F.测试.按钮());
}

void TestHandlers::按钮_新建测试Click() {
    // The button's text picks the mode: "New" prepares a test, any other text cancels the one
    // under way.
    if (F.主窗.控件().按钮_新建测试->text() == QLatin1String("New")) {
        // Online while the Online button is off.
        if (F.主窗.控件().按钮_联机->isEnabled())
            return;
        F.Frm_New.ClearInputs();
        F.Frm_New.exec();
        return;
    }
    // The test chart is reset only when the session reports the cancel as done.
    if (F.测试.取消())
        重置测试曲线();
}

void TestHandlers::RzBitBtn1Click() {
    // The chart is cleared before the limit is read, as it always was: a limit that is no
    // number leaves a cleared chart and the dialog open.
    F.曲线显示.清除曲线();
    const auto 范围 = F.测试.确认新建({F.Frm_New.名称(), F.Frm_New.批次(), F.Frm_New.描述()},
                                      F.主窗.控件().上限显示->text(), F.数据库.最后SID());
    // An empty result ends here with nothing selected and the Y axis untouched.
    if (!范围)
        return;
    F.选中测试.SelectLast();
    F.曲线显示.设置Y轴跨度(范围->跨度);
    F.曲线显示.设置Y轴最小值(范围->最小值);
    显示曲线单位();
}

void TestHandlers::按钮_开始测试Click() {
    if (F.测试.开始())
        重置测试曲线();
}

void TestHandlers::按钮_暂停测试Click() {
    F.测试.暂停或继续();
}

void TestHandlers::按钮_结束测试Click() {
    F.测试.结束();
}

void TestHandlers::按钮_保存测试Click() {
    bool 已保存 = false;
    {
        WorkProgress 进度(&F.主窗, QStringLiteral("Saving the test..."));
        // std::ref hands the session this progress object by reference rather than a copy; the
        // block destroys it before the list refresh and the message box.
        已保存 = F.测试.保存(F.数据库, 显示文本(F.主窗.控件()), QDateTime::currentDateTime(),
                             std::ref(进度));
    }
    if (!已保存)
        return;
    // The count is taken before Refresh reloads the list; Refresh clamps it to the last row, so a
    // count past the end selects the last row.
    F.选中测试.Refresh(F.测试表.rowCount());
    F.消息框.Ask(&F.主窗, 消息::保存成功());
}

void TestHandlers::显示曲线单位() {
    F.主窗.控件().曲线单位显示1->setText(F.主窗.控件().单位显示0->text());
}

void TestHandlers::重置测试曲线() {
    显示曲线单位();
    // The reset chart is scaled by the upper limit in the device's current register map.
    F.曲线显示.重置测试曲线(F.设备.Map().当前上限());
}

} // namespace gauge
