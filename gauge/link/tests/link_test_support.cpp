/*
 * Shared helpers for the link tests. They hold the two fixed test gauges and start gauge-sim, or
 * socat with modbus-serial, as child processes, each waited on until it prints its readiness text.
 * The LinkTest fixture counts what reaches the engine's error display and watches the link through
 * its signals and the client's single OnTransactionProcessed hook. PressAndSettle and CountPolls
 * each replace that hook, and PressAndSettle clears it when done, so a counter set up earlier
 * stops counting.
 */
#include "link_test_support.h"

#include "quelnet/exception_display.h"
#include "quelnet/modbus_client.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <csignal>

namespace gauge::testing_support {

// Both gauges are function-local statics built on first use; any family other than Torque gets the
// spring gauge.
const TestGauge& TestGaugeOf(protocol::Family family) {
    // KR-30: places from rows A, A, B and C at capacity index 2.
    static const TestGauge torque{
        {protocol::Family::Torque, 2, 0, 25.0, 15.0, 1.0, 9.81},
        QStringLiteral("KR-30"),
        {QStringLiteral("N.m"), QString(), QStringLiteral("kg.cm"), QStringLiteral("lb.in")},
        {3, 3, 2, 4}};
    // KS-100N: places from rows A, A, B and C at capacity index 9.
    static const TestGauge spring{
        {protocol::Family::Spring, 9, 0, 80.0, 50.0, 2.5, 9.8},
        QStringLiteral("KS-100N"),
        {QStringLiteral("N"), QString(), QStringLiteral("kgf"), QStringLiteral("lbf")},
        {2, 2, 3, 2}};
    return family == protocol::Family::Torque ? torque : spring;
}

GaugeSimProcess::GaugeSimProcess(const TestGauge& gauge, const QString& link,
                                 const QStringList& extra) {
    const sim::Settings& s = gauge.Settings;
    // QString::number ignores QLocale, so the simulator always gets C-style numbers such as "9.81"
    // even though the tests run under a German locale. The extra options go last.
    FArguments =
        QStringList{
            QStringLiteral("--pty"),      link,
            QStringLiteral("--variant"),  QString::fromLatin1(protocol::FamilyName(s.Family)),
            QStringLiteral("--capacity"), QString::number(s.CapacityIndex),
            QStringLiteral("--unit"),     QString::number(s.UnitIndex),
            QStringLiteral("--upper"),    QString::number(s.UpperLimit),
            QStringLiteral("--lower"),    QString::number(s.LowerLimit),
            QStringLiteral("--min-peak"), QString::number(s.MinPeakHold),
            QStringLiteral("--gravity"),  QString::number(s.Gravity)} +
        extra;
    // The child's stderr goes to the test's own stderr, and stdout stays readable for the "ready:"
    // line.
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

GaugeSimProcess::~GaugeSimProcess() {
    Stop();
}

bool GaugeSimProcess::Start() {
    FProcess.start(QStringLiteral(GAUGE_SIM_PROGRAM), FArguments);
    QByteArray said;
    // Output is gathered across reads because the marker may arrive split over two chunks. The
    // wait also ends early when the process exits, and the final check tells readiness apart from
    // an exit or a timeout.
    return QTest::qWaitFor(
               [&] {
                   said += FProcess.readAllStandardOutput();
                   return said.contains("ready:") || FProcess.state() == QProcess::NotRunning;
               },
               WaitMs) &&
           said.contains("ready:");
}

void GaugeSimProcess::Stop() {
    if (FProcess.state() == QProcess::NotRunning) {
        return;
    }
    // A process stopped with SIGSTOP does not act on SIGTERM until it is continued. Without
    // Resume, stopping a paused simulator would wait out WaitMs and then kill it.
    Resume();
    FProcess.terminate();
    // If SIGTERM has not ended it within WaitMs, SIGKILL follows with one more wait.
    if (!FProcess.waitForFinished(WaitMs)) {
        FProcess.kill();
        FProcess.waitForFinished(WaitMs);
    }
}

void GaugeSimProcess::Pause() {
    ::kill(static_cast<pid_t>(FProcess.processId()), SIGSTOP);
    // FPaused makes Resume send SIGCONT only after a Pause.
    FPaused = true;
}

void GaugeSimProcess::Resume() {
    if (FPaused) {
        ::kill(static_cast<pid_t>(FProcess.processId()), SIGCONT);
        FPaused = false;
    }
}

ExceptionServer::ExceptionServer(const QString& directory)
    : FDirectory(directory), FServerEnd(directory + QStringLiteral("/server")),
      FClientEnd(directory + QStringLiteral("/client")) {
    // The channels are kept separate so that stderr, where modbus-serial reports "serving as", can
    // be read on its own.
    FServer.setProcessChannelMode(QProcess::SeparateChannels);
}

ExceptionServer::~ExceptionServer() {
    // The server is ended before socat, each with terminate and then kill if it hangs.
    for (QProcess* process : {&FServer, &FSocat}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(WaitMs)) {
                process->kill();
                process->waitForFinished(WaitMs);
            }
        }
    }
}

bool ExceptionServer::Start() {
    QFile map(FDirectory + QStringLiteral("/map.txt"));
    if (!map.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Registers 0 to 16 are written, which is 17 entries. A poll of 18 registers (0 to 17)
    // therefore reaches the missing register 17 and gets exception 2.
    map.write("# the gauge's block without its last register\n");
    for (int r = 0; r < 17; ++r) {
        map.write(QByteArray("holding-register ") + QByteArray::number(r) + " 0\n");
    }
    map.close();

    // Socat joins two raw pseudo-terminals without echo and puts symlinks at both end paths.
    FSocat.start(QStringLiteral(SOCAT_PROGRAM),
                 {QStringLiteral("pty,raw,echo=0,link=") + FServerEnd,
                  QStringLiteral("pty,raw,echo=0,link=") + FClientEnd});
    // The server opens the server end, so both links must exist before it starts.
    if (!QTest::qWaitFor(
            [&] { return QFileInfo::exists(FServerEnd) && QFileInfo::exists(FClientEnd); },
            WaitMs)) {
        return false;
    }
    FServer.start(QStringLiteral(MODBUS_SERIAL_PROGRAM),
                  {QStringLiteral("--port"), FServerEnd, QStringLiteral("--baud"),
                   QStringLiteral("9600"), QStringLiteral("--parity"), QStringLiteral("none"),
                   QStringLiteral("serve"), QStringLiteral("--map"), map.fileName()});
    QByteArray said;
    return QTest::qWaitFor(
               [&] {
                   // Readiness is read from stderr, gathered across reads like gauge-sim's stdout.
                   said += FServer.readAllStandardError();
                   return said.contains("serving as") || FServer.state() == QProcess::NotRunning;
               },
               WaitMs) &&
           said.contains("serving as");
}

LinkTest::LinkTest(protocol::Family family) : FFamily(family) {
    LinkPath = directory.filePath(QStringLiteral("gauge"));
    // Each test counts what reaches the engine's error display, and LinkPath lies inside the
    // fixture's own temporary directory.
    quelnet::SetExceptionDisplay([this](std::exception_ptr, quelnet::TComponent*) { ++displayed; });
}

LinkTest::~LinkTest() {
    // The display is reset so that the lambda capturing this is not called after the fixture is
    // gone.
    quelnet::SetExceptionDisplay(nullptr);
}

std::unique_ptr<GaugeSimProcess> LinkTest::MakeGaugeSim(std::optional<double> reading) const {
    QStringList extra;
    // Without a reading no --reading option is passed, so the simulator pushes and releases.
    if (reading) {
        extra << QStringLiteral("--reading") << QString::number(*reading);
    }
    return std::make_unique<GaugeSimProcess>(Gauge(), LinkPath, extra);
}

link::SimulatedGaugeSetup LinkTest::InAppSetup(std::optional<double> reading) const {
    link::SimulatedGaugeSetup setup;
    setup.Settings = Gauge().Settings;
    setup.FixedReading = reading;
    return setup;
}

bool LinkTest::WaitForReplies(link::GaugeLink& link, int count) const {
    // The spy starts at the call, so only replies decoded after it count toward `count`.
    QSignalSpy replies(&link, &link::GaugeLink::replyDecoded);
    return QTest::qWaitFor([&] { return replies.count() >= count; }, WaitMs);
}

bool LinkTest::PressAndSettle(link::GaugeLink& link, std::uint16_t code) const {
    // Transactions are carried out and reported in the order they were queued: a read
    // reported after the key's confirmation was read after the key.
    bool confirmed = false;
    link.Client().OnTransactionProcessed = [&](quelnet::TModbusClient&,
                                               const quelnet::TTransactionInfo& info,
                                               std::uint8_t command, bool) {
        // Command 6 is a Modbus write of a single register, which is the key press, and only a
        // normal reply confirms it.
        confirmed = confirmed || (command == 6 && info.Reply == quelnet::srNormalReply);
    };
    link.PressKey(code);
    const bool done = QTest::qWaitFor([&] { return confirmed; }, WaitMs);
    // The hook is cleared before waiting for a reply, so any hook installed earlier, such as a
    // CountPolls counter, is gone.
    link.Client().OnTransactionProcessed = nullptr;
    // If the confirmation never came, the reply wait is skipped and the result is false.
    return done && WaitForReplies(link);
}

void LinkTest::CountPolls(link::GaugeLink& link, quelnet::TServerReply reply,
                          std::atomic<int>& count) const {
    // Command 3 is a Modbus read of holding registers, which is a poll. The hook keeps a reference
    // to `count`, so callers clear OnTransactionProcessed before the counter goes away.
    link.Client().OnTransactionProcessed = [reply, &count](quelnet::TModbusClient&,
                                                           const quelnet::TTransactionInfo& info,
                                                           std::uint8_t command, bool) {
        if (command == 3 && info.Reply == reply) {
            ++count;
        }
    };
}

} // namespace gauge::testing_support
