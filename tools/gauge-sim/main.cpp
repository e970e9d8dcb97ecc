// gauge-sim: a simulated gauge for the application, its tests and anyone without the hardware.
// See sim_options.cpp for the command line.

#include "baud_rate.h"
#include "exit_status.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_connection.h"
#include "sim/gauge_model.h"
#include "sim/gauge_server.h"
#include "sim/pty_link.h"
#include "sim/waveform.h"
#include "sim_options.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace gauge_sim;
using namespace quelnet;

using tool::ExitUnavailable;
using tool::ExitUsage;

// Set by the signal handlers and by the line-lost handler; the main loop checks it between waits.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

// Flushes each line so that a reader of a pipe, waiting for the "ready" line, sees it at once.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string LineText(const SimOptions& o) {
    // Gives the line settings in the compact form, such as 9600 8N1.
    const char parity = o.parity == psNone ? 'N' : o.parity == psEven ? 'E' : 'O';
    return std::to_string(o.baud) + " " + (o.dataBits == db7 ? "7" : "8") + parity +
           (o.stopBits == sb1 ? "1" : "2");
}

int Run(const SimOptions& o) {
    TEngineScope engine;
    // Outlives the connection that serves its master end.
    std::unique_ptr<gauge::sim::PtyLink> pty;
    if (!o.ptyLink.empty()) {
        pty = std::make_unique<gauge::sim::PtyLink>();
    }
    TModbusConnection connection;
    connection.SetConnectionMode(cmServer);
    tool::SetBitRate(connection, o.baud);
    connection.SetFrameEnd(o.frameEnd);
    connection.SetParity(o.parity);
    connection.SetDataBits(o.dataBits);
    connection.SetStopBits(o.stopBits);

    // Without a pty the connection opens the named port; with one it hooks the pty's master
    // descriptor, which it gets through OnGetHookedPortHandle.
    if (!pty) {
        connection.SetPort(o.port);
    } else {
        connection.SetHookExistingPort(true);
        connection.OnGetHookedPortHandle = [&pty](TModbusConnection&, int& handle) {
            handle = pty->MasterFd();
        };
    }
    int status = 0;
    // On line loss the status becomes ExitUnavailable and the loop ends, so Run closes the
    // connection and returns 69.
    connection.OnLineLost = [&status](TModbusConnection&) {
        Say("the line is gone; stopping");
        status = ExitUnavailable;
        stopRequested = 1;
    };

    gauge::sim::GaugeModel model(o.gauge);
    // Values are given in the starting unit. Dividing by that unit's factor converts the upper
    // limit and any fixed reading. The waveform takes the converted limit and 0.3 % of it.
    const double baseFactor =
        gauge::sim::UnitFactor(o.gauge.Family, o.gauge.UnitIndex, o.gauge.Gravity);
    const double scale = o.gauge.UpperLimit / baseFactor;
    const gauge::sim::PushReleaseWaveform waveform(scale, 0.003 * scale, o.seed);
    const auto start = std::chrono::steady_clock::now();
    // The live force is the waveform at the seconds elapsed since start. It captures by reference,
    // so waveform and start must outlive the server that calls it.
    std::function<double()> force = [&] {
        return waveform.At(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    if (o.reading) {
        // With --reading, the force becomes a constant, captured by value.
        force = [fixed = *o.reading / baseFactor] { return fixed; };
    }
    gauge::sim::GaugeServer server(connection, o.address, model, force, Say);

    try {
        // The link first: a link that another simulator serves is refused before anything.
        if (pty) {
            pty->Publish(o.ptyLink);
        }
        // Any failure here, including a refused link, exits 69 before the "ready" line is printed.
        connection.Open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gauge-sim: %s\n", e.what());
        return ExitUnavailable;
    }
    Say(std::string("ready: ") + gauge::protocol::FamilyName(o.gauge.Family) +
        " gauge, capacity index " + std::to_string(o.gauge.CapacityIndex) + ", unit index " +
        std::to_string(o.gauge.UnitIndex) + ", address " + std::to_string(o.address) + ", " +
        LineText(o) + ", on " + (pty ? o.ptyLink + " -> " + pty->FarEnd() : o.port) +
        (o.reading ? ", fixed reading" : ", live reading"));
    // Handles the connection's posted work on this thread between checks of the stop flag, so a
    // signal ends the loop once the current wait returns.
    while (stopRequested == 0) {
        TMainThreadQueue::Instance().WaitAndProcess(50);
    }
    connection.Close();
    Say("stopped");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    SimOptions options;
    try {
        // Passes the arguments after the program name. UsageError derives from invalid_argument,
        // so number errors land in the same catch and exit 64.
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "gauge-sim: %s\n%s", e.what(), Usage);
        return ExitUsage;
    }
    if (options.help) {
        std::printf("%s", Usage);
        return 0;
    }
    struct sigaction action {};
    action.sa_handler = RequestStop;
    // The terminal closed (SIGHUP) ends it as an interrupt does, so that its link goes too.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // Exceptions escaping Run, such as from building the server, also exit 69.
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gauge-sim: %s\n", e.what());
        return ExitUnavailable;
    }
}
