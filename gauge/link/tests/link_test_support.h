#pragma once
// What the link's tests share: each family's test gauge and the texts it must show, the peers
// the link talks to over pseudo-terminals (gauge-sim, and modbus-serial behind a socat pair),
// and a fixture with the engine, its pump and a counting error display.

#include "link/engine_pump.h"
#include "link/gauge_link.h"
#include "quelnet/clock_resolution.h"
#include "testing/qstring_printer.h"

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

namespace gauge::testing_support {

// Generous: the machine may be busy with other builds.
constexpr int WaitMs = 20000;

// The gauge the tests use in a family, and what the window must show for it.
struct TestGauge {
    sim::Settings Settings;
    QString Model;
    std::array<QString, 4> Units;
    // Decimal places at the test capacity, by unit index.
    std::array<int, 4> Places;
};
const TestGauge& TestGaugeOf(protocol::Family family);

// A gauge-sim process serving a pseudo-terminal pair whose far end `link` names.
class GaugeSimProcess {
public:
    // extra: more options, e.g. {"--reading", "12.5"}.
    GaugeSimProcess(const TestGauge& gauge, const QString& link, const QStringList& extra);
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

// Tests that do not depend on the family use this one.
inline constexpr protocol::Family AnyFamily = protocol::Family::Torque;

class LinkTest : public ::testing::Test {
protected:
    explicit LinkTest(protocol::Family family = AnyFamily);
    ~LinkTest() override;

    const TestGauge& Gauge() const { return TestGaugeOf(FFamily); }
    // A gauge-sim of the family with the test settings at LinkPath.
    std::unique_ptr<GaugeSimProcess> MakeGaugeSim(std::optional<double> reading) const;
    // The simulated gauge inside the application with the test settings.
    link::SimulatedGaugeSetup InAppSetup(std::optional<double> reading) const;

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
    const protocol::Family FFamily;
    quelnet::TEngineScope engine;
    link::EnginePump pump;
    QTemporaryDir directory;
    QString LinkPath;
    // What reached the engine's error display.
    std::atomic<int> displayed = 0;
};

} // namespace gauge::testing_support
