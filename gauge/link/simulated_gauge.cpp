/*
 * Runs a gauge server on a pseudo-terminal so that the client can poll without hardware. The
 * constructor builds the model and waveform and hooks the server connection to the pty's master
 * handle. It then starts the server and opens the connection. Force supplies each reading, either
 * fixed or taken from the waveform at the time elapsed since construction.
 */
#include "simulated_gauge.h"

#include "protocol/gauge_protocol.h"
#include "quelnet/exception_display.h"

namespace gauge::link {
namespace {

// Shown units per base unit at the starting unit: settings are given in the former, the model's
// force is in the latter.
double BaseFactor(const sim::Settings& s) {
    return sim::UnitFactor(s.Family, s.UnitIndex, s.Gravity);
}

} // namespace

// The waveform's first argument is the upper limit in base units, and its second is 0.3% of that.
SimulatedGauge::SimulatedGauge(const SimulatedGaugeSetup& setup)
    : FModel(setup.Settings),
      FWaveform(setup.Settings.UpperLimit / BaseFactor(setup.Settings),
                0.003 * setup.Settings.UpperLimit / BaseFactor(setup.Settings), setup.Seed),
      FStart(std::chrono::steady_clock::now()) {
    if (setup.FixedReading) {
        FFixedForce = *setup.FixedReading / BaseFactor(setup.Settings);
    }
    FConnection.SetConnectionMode(quelnet::cmServer);
    FConnection.SetBaudRate(quelnet::br9600);
    FConnection.SetParity(quelnet::psNone);
    // The connection takes the pty master's handle from OnGetHookedPortHandle instead of opening a
    // device itself.
    FConnection.SetHookExistingPort(true);
    FConnection.OnGetHookedPortHandle = [this](quelnet::TModbusConnection&, int& handle) {
        handle = FPty.MasterFd();
    };
    FServer = std::make_unique<sim::GaugeServer>(
        FConnection, protocol::ServerAddress, FModel, [this] { return Force(); },
        [](const std::string&) {});
    // Opened last, once the server is registered, so the first query already finds it serving.
    FConnection.Open();
}

SimulatedGauge::~SimulatedGauge() {
    try {
        FConnection.Close();
    } catch (...) {
        quelnet::ShowException(std::current_exception(), &FConnection);
    }
    // The connection is closed before the server goes; the pty, declared first, is destroyed last.
    FServer.reset();
    FConnection.OnGetHookedPortHandle = nullptr;
}

void SimulatedGauge::SetSwitchedOn(bool on) {
    // Does nothing when the gauge is already in the asked state.
    if (on == FConnection.Active()) {
        return;
    }
    if (on) {
        FConnection.Open();
    } else {
        FConnection.Close();
    }
}

double SimulatedGauge::Force() const {
    if (FFixedForce) {
        return *FFixedForce;
    }
    return FWaveform.At(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count());
}

} // namespace gauge::link
