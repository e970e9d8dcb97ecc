#include "gauge_link.h"

#include "port_names.h"
#include "protocol/gauge_protocol.h"
#include "quelnet/exception_display.h"

#include <exception>

namespace gauge::link {

using namespace quelnet;

GaugeLink::GaugeLink(protocol::Family family, QObject* parent, const QLocale& locale)
    : QObject(parent), FMap(family, locale), FSimulatedSetup(DefaultSimulatedGauge(family)) {
    FConnection.SetBaudRate(br9600);
    FConnection.SetParity(psNone);
    FConnection.SetReceiveTimeout(100);
    FConnection.SetSendTimeout(100);
    FConnection.SetSilentInterval(50);
    FConnection.OnLineLost = [this](TModbusConnection&) { ConnectionLineLost(); };
    FClient.SetConnection(&FConnection);
    FClient.OnHoldingRegistersRead =
        [this](TModbusClient&, const TTransactionInfo& info, std::uint16_t, std::uint16_t regCount,
               const TRegValues& values) { ClientHoldingRegistersRead(info, regCount, values); };

    FPollTimer.setTimerType(Qt::PreciseTimer);
    connect(&FPollTimer, &QTimer::timeout, this, [this] { PollTick(); });
    connect(&FReopenTimer, &QTimer::timeout, this, [this] { ReopenTimerTick(); });
    FPollTimer.start(PollIntervalMs);
}

GaugeLink::~GaugeLink() {
    FPollTimer.stop();
    FReopenTimer.stop();
    FClient.OnHoldingRegistersRead = nullptr;
    FClient.SetConnection(nullptr);
    FConnection.OnLineLost = nullptr;
    try {
        FConnection.Close();
    } catch (...) {
        ShowException(std::current_exception(), &FConnection);
    }
    FSimulatedGauge.reset();
}

SimulatedGaugeSetup GaugeLink::DefaultSimulatedGauge(protocol::Family family) {
    SimulatedGaugeSetup setup;
    if (family == protocol::Family::Torque) {
        // A KR-30 in N.m.
        setup.Settings = {family, 2, 0, 25.0, 15.0, 1.0, 9.81};
    } else {
        // A KS-50N in N.
        setup.Settings = {family, 8, 0, 40.0, 25.0, 1.0, 9.81};
    }
    return setup;
}

void GaugeLink::GoOnline(const QString& portText) {
    GoOffline();
    std::string port;
    if (IsSimulatedGauge(portText)) {
        FSimulatedGauge = std::make_unique<SimulatedGauge>(FSimulatedSetup);
        port = FSimulatedGauge->FarEnd();
    } else {
        port = DevicePath(portText).toStdString();
    }
    try {
        FConnection.SetPort(port);
        FConnection.Open();
    } catch (...) {
        FSimulatedGauge.reset();
        throw;
    }
    FPortText = portText.trimmed();
    FOnline = true;
}

void GaugeLink::GoOffline() {
    FReopenTimer.stop();
    FOnline = false;
    FReplyWatch.Reset();
    FConnection.Close();
    FSimulatedGauge.reset();
}

void GaugeLink::PressKey(std::uint16_t code) {
    // The gauge cannot hear it now; a key it does not answer is lost without a word anyway.
    if (IsReconnecting()) {
        return;
    }
    FClient.WriteSingleRegister(protocol::KeyRegister, code);
}

void GaugeLink::PollTick() {
    Guarded([this] { emit pollTicked(); });
    if (!FOnline || IsReconnecting())
        return;
    // Each tick queues a read whether or not the last one has finished: the worker serialises
    // them, and a silent gauge costs about 108 ms per read, less than the interval.
    Guarded([this] {
        FClient.ReadHoldingRegisters(protocol::FirstRegister,
                                     static_cast<std::uint16_t>(protocol::RegisterCount));
    });
}

void GaugeLink::ClientHoldingRegistersRead(const TTransactionInfo& info, std::uint16_t regCount,
                                           const TRegValues& values) {
    // Timeouts, exception replies and invalid frames leave the texts as they were.
    const bool whole =
        regCount == protocol::RegisterCount && values.size() >= protocol::RegisterCount;
    WatchReply(info.Reply == srNormalReply && !whole ? srUnmatchedReply : info.Reply,
               info.ExceptionCode);
    if (info.Reply != srNormalReply || !whole) {
        return;
    }
    Guarded([&] {
        emit replyDecoded(
            FMap.DecodeReply(protocol::RegisterView(values.data(), protocol::RegisterCount)));
    });
}

void GaugeLink::ConnectionLineLost() {
    // A loss posted before the port was closed and opened again belongs to the old line.
    if (!FOnline || IsReconnecting() || !FConnection.LineLost()) {
        return;
    }
    // Let the port go at once: a USB adapter plugged in again gets its old name back only
    // when nobody holds the old device open.
    Guarded([this] { FConnection.Close(); });
    FReopenTimer.start(ReopenIntervalMs);
    const QString device = QString::fromStdString(FConnection.Port());
    const QString port = device == FPortText || IsSimulatedGauge(FPortText)
                             ? FPortText
                             : QStringLiteral("%1 (%2)").arg(FPortText, device);
    const QString message =
        QStringLiteral("Lost the line to %1; reopening it as soon as it is back.").arg(port);
    Guarded([&] { emit lineLost(message); });
}

void GaugeLink::ReopenTimerTick() {
    try {
        FConnection.Open();
    } catch (...) {
        return; // still gone; the next tick tries again
    }
    FReopenTimer.stop();
    FReplyWatch.Reset();
    Guarded([this] { emit lineRestored(); });
}

void GaugeLink::WatchReply(TServerReply reply, std::uint8_t exceptionCode) {
    switch (FReplyWatch.Note(reply, exceptionCode)) {
    case ReplyWatch::Change::Silent:
        Guarded([this] { emit repliesMissing(FReplyWatch.Reason()); });
        break;
    case ReplyWatch::Change::Answering:
        Guarded([this] { emit repliesResumed(); });
        break;
    case ReplyWatch::Change::None:
        break;
    }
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

} // namespace gauge::link
