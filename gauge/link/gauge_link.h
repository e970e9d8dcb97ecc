#pragma once
// The gauge as the window sees it: one QObject that owns the connection `Modbus串口` (FConnection)
// and the client `Modbus设备` (FClient), keeps the poll clock (a tick every 200 ms for as long as
// it lives, online or not: the time base of a test), polls the gauge's 18 registers on each
// tick while online,
// decodes each normal reply into the register map, sends the remote keys and reopens a port that
// went away. It tells the window by signals; nothing the engine raises in its events leaves it.
//
// Needs quelnet::TEngineScope and an EnginePump on the GUI thread; lives on that thread.

#include "logic/register_map.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"
#include "reply_watch.h"
#include "simulated_gauge.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace gauge::link {

class GaugeLink : public QObject {
    Q_OBJECT

public:
    static constexpr int PollIntervalMs = 200;
    static constexpr int ReopenIntervalMs = 1500;

    explicit GaugeLink(protocol::Family family, QObject* parent = nullptr,
                       const QLocale& locale = QLocale());
    // Unlinks the engine objects (client from connection, handlers cleared, connection closed)
    // and stops the simulated gauge before anything else goes.
    ~GaugeLink() override;

    // Opens the port of a port-list text (see DevicePath); the next tick polls. The entry
    // "Simulated gauge" first starts the simulated gauge and opens its far end. Going online
    // again first goes offline. A port that cannot be opened raises the engine's
    // quelnet::EQuelnetError "Could not open serial port" and leaves the link offline.
    void GoOnline(const QString& portText);
    // Stops polling and reopening, closes the connection and stops the simulated gauge. The
    // poll clock ticks on.
    void GoOffline();
    // From a successful GoOnline to GoOffline, also while the line is lost and being reopened.
    bool IsOnline() const { return FOnline; }
    bool IsReconnecting() const { return FReopenTimer.isActive(); }
    // The port-list text that went online.
    const QString& PortText() const { return FPortText; }

    // One tick of the poll clock: pollTicked, then, while online with the line up, a poll.
    void PollTick();
    // Stops the poll clock's timer for good: from then on only PollTick ticks it. For tests
    // that step the time of a test by hand.
    void StopPollTimer() { FPollTimer.stop(); }

    // Writes a key code to the key register; its outcome is not awaited. While the line is
    // being reopened the key is dropped. Offline it raises the engine's "There is no active
    // connection".
    void PressKey(std::uint16_t code);

    // The texts, decimal places and limits of the last normal reply; kept across offline.
    const logic::RegisterMap& Map() const { return FMap; }

    // The gauge that "Simulated gauge" starts; the family's own unless set. Takes effect at the
    // next GoOnline.
    void SetSimulatedGauge(const SimulatedGaugeSetup& setup) { FSimulatedSetup = setup; }
    static SimulatedGaugeSetup DefaultSimulatedGauge(protocol::Family family);

    // The engine objects, for diagnostics and measurements. The link handles the connection's
    // OnLineLost and the client's OnHoldingRegistersRead; their other events are free.
    quelnet::TModbusConnection& Connection() { return FConnection; }
    quelnet::TModbusClient& Client() { return FClient; }

signals:
    // On every tick of the poll clock, before its poll goes out.
    void pollTicked();
    // After each normal reply, with what it decoded (also kept in Map()).
    void replyDecoded(const gauge::logic::Readout& readout);
    // Once per loss of the line while online; the ticks poll no more and the port is reopened
    // every ReopenIntervalMs until it opens or the link goes offline.
    void lineLost(const QString& message);
    // The lost port has opened again and polling has resumed.
    void lineRestored();
    // After ReplyWatch::SilentPolls polls in a row without a normal reply, and again when the
    // reason changes while none comes; `reason` says why, as a sentence.
    void repliesMissing(const QString& reason);
    // The first normal reply after repliesMissing, told before it is decoded.
    void repliesResumed();
    // An error inside the link's handlers (or the slots they call), caught there.
    void errorOccurred(const QString& message);

private:
    void ReopenTimerTick();
    void ClientHoldingRegistersRead(const quelnet::TTransactionInfo& info, std::uint16_t regCount,
                                    const quelnet::TRegValues& values);
    void ConnectionLineLost();
    // Tells when the gauge falls silent and when it answers again.
    void WatchReply(quelnet::TServerReply reply, std::uint8_t exceptionCode);
    // Runs `f` and reports what it raises, so that nothing crosses Qt's event loop.
    void Guarded(const std::function<void()>& f);
    void ReportError(std::exception_ptr error);

    // Declared first: the engine objects go before the timers and the map they use.
    QTimer FPollTimer;
    QTimer FReopenTimer;
    logic::RegisterMap FMap;
    ReplyWatch FReplyWatch;
    SimulatedGaugeSetup FSimulatedSetup;
    QString FPortText;
    bool FOnline = false;
    std::unique_ptr<SimulatedGauge> FSimulatedGauge;
    quelnet::TModbusConnection FConnection;
    quelnet::TModbusClient FClient;
};

} // namespace gauge::link
