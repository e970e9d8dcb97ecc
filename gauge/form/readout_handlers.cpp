#include "readout_handlers.h"

#include "capture_session.h"
#include "curve_chart.h"
#include "gauge_link.h"
#include "guarded.h"
#include "main_window.h"
#include "main_window_controls.h"

#include <QComboBox>
#include <QLabel>

namespace gauge {

ReadoutHandlers::ReadoutHandlers(FormParts& parts, QObject* parent) : QObject(parent), F(parts) {
    ErrorDisplay& 错误 = F.错误显示;
    connect(&F.主窗, &MainWindow::onlineClicked, this, Guarded(错误, [this] { 按钮_联机Click(); }));
    connect(&F.主窗, &MainWindow::offlineClicked, this,
            Guarded(错误, [this] { 按钮_脱机Click(); }));
    connect(&F.主窗, &MainWindow::keyClicked, this,
            Guarded(错误, [this](quint16 tag) { 按钮_设置Click(tag); }));
    connect(&F.设备, &GaugeLink::replyDecoded, this,
            Guarded(错误, [this] { Modbus设备HoldingRegistersRead(); }));
    const auto 显示 = [&错误](const QString& message) { 错误.Show(message); };
    connect(&F.设备, &GaugeLink::lineLost, this, 显示);
    connect(&F.设备, &GaugeLink::errorOccurred, this, 显示);
}

void ReadoutHandlers::按钮_联机Click() {
    // The buttons switch first: a port that does not open leaves them so, and Offline brings
    // the offline state back.
    F.主窗.SetOnlineControls(true);
    F.设备.GoOnline(F.主窗.控件().ComComboBox1->currentText());
}

void ReadoutHandlers::按钮_脱机Click() {
    F.主窗.SetOnlineControls(false);
    F.主窗.BlankCaptions();
    F.设备.GoOffline();
}

void ReadoutHandlers::按钮_设置Click(std::uint16_t tag) {
    F.设备.PressKey(tag);
}

void ReadoutHandlers::Modbus设备HoldingRegistersRead() {
    const RegisterMap& 映射 = F.设备.Map();
    F.主窗.ShowTexts(映射.文本());
    const DisplayTexts& 文本 = 映射.文本();
    F.测试.记录应答({文本.单位显示0, 文本.上限显示, 文本.下限显示});
    if (const auto 点 =
            F.测试.采样(F.主窗.控件().实时读数显示->text(), 映射.当前上限(), 映射.当前下限()))
        F.曲线显示.加入样本(点->x, 点->读数, 点->上限, 点->下限);
}

} // namespace gauge
