#pragma once
// What the link's tests share: the family's test gauge and the texts it must show, the peers
// the link talks to over pseudo-terminals (gauge-sim, and modbus-serial behind a socat pair),
// and a fixture with the engine, its pump and a counting error display.

#include "link/engine_pump.h"
#include "link/gauge_link.h"
#include "quelnet/clock_resolution.h"

#include <QLocale>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace gauge::testing_support {

// Generous: the machine may be busy with other builds.
constexpr int WaitMs = 20000;

// The gauge the tests use in this build's family, and what the window must show for it.
struct Family {
    const char* variantArgument; // gauge-sim's --variant
    sim::Settings settings;
    QString model;
    std::array<QString, 4> units;
    // Decimal places at the test capacity, by unit index.
    std::array<int, 4> places;
};
const Family& ThisFamily();

// A gauge-sim process serving a pseudo-terminal pair whose far end `link` names.
class GaugeSimProcess {
public:
    // extra: more options, e.g. {"--reading", "12.5"}.
    GaugeSimProcess(const QString& link, const QStringList& extra);
    ~GaugeSimProcess();
    // Starts it and waits for its "ready" line; false when it did not come.
    bool Start();
    // SIGTERM; waits until it has gone, its pair and link with it.
    void Stop();
    // SIGSTOP and SIGCONT: the pair stays, nobody answers.
    void Pause();
    void Resume();

private:
    QProcess FProcess;
    QStringList FArguments;
    bool FPaused = false;
};

// modbus-serial serving a map without register 17 behind a socat pair: every poll of the 18
// registers gets exception reply 2.
class ExceptionServer {
public:
    explicit ExceptionServer(const QString& directory);
    ~ExceptionServer();
    // Starts both and waits until the server listens; false when something did not start.
    bool Start();
    // The end the link opens.
    const QString& ClientEnd() const { return FClientEnd; }

private:
    QString FDirectory;
    QString FServerEnd;
    QString FClientEnd;
    QProcess FSocat;
    QProcess FServer;
};

class LinkTest : public ::testing::Test {
protected:
    LinkTest();
    ~LinkTest() override;

    // A gauge-sim of this family with the test settings at LinkPath.
    std::unique_ptr<GaugeSimProcess> MakeGaugeSim(std::optional<double> reading) const;
    // The simulated gauge inside the application with the test settings.
    static link::SimulatedGaugeSetup InAppSetup(std::optional<double> reading);

    // Waits until `count` more replies have been decoded.
    bool WaitForReplies(link::GaugeLink& link, int count = 1) const;
    // Presses a key, waits for the gauge's confirmation and then for a reply read after it.
    bool PressAndSettle(link::GaugeLink& link, std::uint16_t code) const;
    // Counts the outcomes of polls that match `reply`.
    void CountPolls(link::GaugeLink& link, quelnet::TServerReply reply,
                    std::atomic<int>& count) const;

    QString Text(double value, int places) const { return FLocale.toString(value, 'f', places); }

    // Every test runs under another locale than C, so that the locale is seen to reach the
    // texts.
    const QLocale FLocale{QLocale::German, QLocale::Germany};
    quelnet::TEngineScope engine;
    link::EnginePump pump;
    QTemporaryDir directory;
    QString LinkPath;
    // What reached the engine's error display.
    std::atomic<int> displayed = 0;
};

} // namespace gauge::testing_support
