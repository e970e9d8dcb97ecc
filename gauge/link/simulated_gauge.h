#pragma once
// A simulated gauge inside the application, so that every function works without hardware:
// the simulator's model and server answer on a pseudo-terminal pair of their own, and the
// client opens the pair's far end as it would open a serial port. It runs on the same
// main-thread queue as the client: its server's worker waits while the GUI thread builds each
// reply (EnginePump delivers that), and closing either side keeps those calls running.

#include "quelnet/modbus_connection.h"
#include "sim/gauge_model.h"
#include "sim/gauge_server.h"
#include "sim/pty_link.h"
#include "sim/waveform.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace gauge::link {

struct SimulatedGaugeSetup {
    sim::Settings Settings;
    // In the unit of Settings.UnitIndex. Without it the reading follows pushes and releases.
    std::optional<double> FixedReading;
    std::uint32_t Seed = 1;
};

class SimulatedGauge {
public:
    // Opens the pair and starts serving; raises std::exception when the system refuses.
    explicit SimulatedGauge(const SimulatedGaugeSetup& setup);
    // Stops serving, then closes the pair.
    ~SimulatedGauge();
    SimulatedGauge(const SimulatedGauge&) = delete;
    SimulatedGauge& operator=(const SimulatedGauge&) = delete;

    // The path a client opens.
    const std::string& FarEnd() const { return FPty.FarEnd(); }

    // Switched off, the gauge stops answering while its pair stays, as a gauge switched off at
    // the end of its cable does; switched on, it answers the next query. On at the start.
    void SetSwitchedOn(bool on);

private:
    double Force() const;

    sim::PtyLink FPty;
    sim::GaugeModel FModel;
    sim::PushReleaseWaveform FWaveform;
    std::optional<double> FFixedForce;
    std::chrono::steady_clock::time_point FStart;
    quelnet::TModbusConnection FConnection;
    // Unregisters from FConnection, so it goes first.
    std::unique_ptr<sim::GaugeServer> FServer;
};

} // namespace gauge::link
