#include "gauge_link.h"

#include "gauge_protocol.h"
#include "port_names.h"
#include "quelnet/exception_display.h"
#include "variant.h"

#include <exception>

namespace gauge {

using namespace quelnet;

GaugeLink::GaugeLink(QObject* parent, const QLocale& 区域)
    : QObject(parent), F寄存器映射(区域), F模拟设置(DefaultSimulatedGauge()) {
    Modbus串口.SetBaudRate(br9600);
    Modbus串口.SetParity(psNone);
    Modbus串口.SetReceiveTimeout(100);
    Modbus串口.SetSendTimeout(100);
    Modbus串口.SetSilentInterval(50);
    Modbus串口.OnLineLost = [this](TModbusConnection&) { Modbus串口LineLost(); };
    Modbus设备.SetConnection(&Modbus串口);
    Modbus设备.OnHoldingRegistersRead = [this](TModbusClient&, const TTransactionInfo& info,
                                               std::uint16_t, std::uint16_t regCount,
                                               const TRegValues& values) {
        Modbus设备HoldingRegistersRead(info, regCount, values);
    };

    F通讯定时器.setTimerType(Qt::PreciseTimer);
    connect(&F通讯定时器, &QTimer::timeout, this, [this] { 通讯定时器Timer(); });
    connect(&FReopenTimer, &QTimer::timeout, this, [this] { 重开定时器Timer(); });
}

GaugeLink::~GaugeLink() {
    F通讯定时器.stop();
    FReopenTimer.stop();
    Modbus设备.OnHoldingRegistersRead = nullptr;
    Modbus设备.SetConnection(nullptr);
    Modbus串口.OnLineLost = nullptr;
    try {
        Modbus串口.Close();
    } catch (...) {
        ShowException(std::current_exception(), &Modbus串口);
    }
    F模拟仪表.reset();
}

SimulatedGaugeSetup GaugeLink::DefaultSimulatedGauge() {
    SimulatedGaugeSetup setup;
    if constexpr (变体词 == "扭力") {
        // A KR-30 in N.m.
        setup.settings = {gauge_sim::Variant::Torque, 2, 0, 25.0, 15.0, 1.0, 9.81};
    } else {
        // A KS-50N in N.
        setup.settings = {gauge_sim::Variant::Spring, 8, 0, 40.0, 25.0, 1.0, 9.81};
    }
    return setup;
}

void GaugeLink::GoOnline(const QString& portText) {
    GoOffline();
    std::string port;
    if (IsSimulatedGauge(portText)) {
        F模拟仪表 = std::make_unique<SimulatedGauge>(F模拟设置);
        port = F模拟仪表->FarEnd();
    } else {
        port = DevicePath(portText).toStdString();
    }
    try {
        Modbus串口.SetPort(port);
        Modbus串口.Open();
    } catch (...) {
        F模拟仪表.reset();
        throw;
    }
    FPortText = portText.trimmed();
    FOnline = true;
    F通讯定时器.start(PollIntervalMs);
}

void GaugeLink::GoOffline() {
    F通讯定时器.stop();
    FReopenTimer.stop();
    FOnline = false;
    Modbus串口.Close();
    F模拟仪表.reset();
}

void GaugeLink::PressKey(std::uint16_t code) {
    // The gauge cannot hear it now; a key it does not answer is lost without a word anyway.
    if (IsReconnecting()) {
        return;
    }
    Modbus设备.WriteSingleRegister(protocol::KeyRegister, code);
}

void GaugeLink::通讯定时器Timer() {
    // Each tick queues a read whether or not the last one has finished: the worker serialises
    // them, and a silent gauge costs about 108 ms per read, less than the interval.
    Guarded([this] {
        Modbus设备.ReadHoldingRegisters(protocol::FirstRegister,
                                        static_cast<std::uint16_t>(protocol::RegisterCount));
    });
}

void GaugeLink::Modbus设备HoldingRegistersRead(const TTransactionInfo& info, std::uint16_t regCount,
                                               const TRegValues& values) {
    // Timeouts, exception replies and invalid frames leave the texts as they were.
    if (info.Reply != srNormalReply || regCount != protocol::RegisterCount ||
        values.size() < protocol::RegisterCount) {
        return;
    }
    Guarded([&] {
        F寄存器映射.解码应答(protocol::RegisterView(values.data(), protocol::RegisterCount));
        emit replyDecoded();
    });
}

void GaugeLink::Modbus串口LineLost() {
    // A loss posted before the port was closed and opened again belongs to the old line.
    if (!FOnline || IsReconnecting() || !Modbus串口.LineLost()) {
        return;
    }
    F通讯定时器.stop();
    // Let the port go at once: a USB adapter plugged in again gets its old name back only
    // when nobody holds the old device open.
    Guarded([this] { Modbus串口.Close(); });
    FReopenTimer.start(ReopenIntervalMs);
    const QString device = QString::fromStdString(Modbus串口.Port());
    const QString port = device == FPortText || IsSimulatedGauge(FPortText)
                             ? FPortText
                             : QStringLiteral("%1 (%2)").arg(FPortText, device);
    const QString message =
        QStringLiteral("Lost the line to %1; reopening it as soon as it is back.").arg(port);
    Guarded([&] { emit lineLost(message); });
}

void GaugeLink::重开定时器Timer() {
    try {
        Modbus串口.Open();
    } catch (...) {
        return; // still gone; the next tick tries again
    }
    FReopenTimer.stop();
    F通讯定时器.start(PollIntervalMs);
    Guarded([this] { emit lineRestored(); });
}

void GaugeLink::Guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (...) {
        ReportError(std::current_exception());
    }
}

void GaugeLink::ReportError(std::exception_ptr error) {
    const QString message = QString::fromStdString(ExceptionMessage(error));
    try {
        emit errorOccurred(message);
    } catch (...) {
        // A slot of the error signal failed too: the engine's display is the last resort.
        ShowException(std::current_exception(), nullptr);
    }
}

} // namespace gauge
