// modbus-serial: the options, the connection they describe, opening it in the command's mode,
// and running the command, repeated when asked and summed up on stderr.
#include "client_request.h"
#include "command.h"
#include "options.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/quelnet_error.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>

namespace modbus_serial {
namespace {

using namespace quelnet;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnSignal(int signal) {
    interrupted = 1;
    // A second signal ends the program at once.
    std::signal(signal, SIG_DFL);
}

void CatchSignals() {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void Configure(TModbusConnection& connection, const CommandLine& line, TConnectionMode mode) {
    const Options& o = line.options;
    connection.SetPort(o.port);
    if (o.baudRate == brCustom) {
        connection.SetCustomBaudRate(o.customBaudRate);
    } else {
        connection.SetBaudRate(o.baudRate);
    }
    connection.SetParity(o.parity);
    connection.SetDataBits(o.dataBits);
    connection.SetStopBits(o.stopBits);
    connection.SetTransmissionMode(o.mode);
    connection.SetConnectionMode(mode);
    connection.SetReceiveTimeout(o.timeout);
    connection.SetMaxRetries(o.retries);
    connection.SetSilentInterval(o.silentInterval);
    connection.SetEchoQueryBeforeReply(o.echo);
    connection.SetFlowControl(o.rtsToggle ? fcRtsToggle : fcNone);
    if (line.turnaroundDelay) {
        connection.SetTurnaroundDelay(*line.turnaroundDelay);
    }
    if (line.trace) {
        const auto show = [](const char* direction, const TFrameData& data) {
            std::fprintf(stderr, "%s %s\n", direction, HexBytes(data.data(), data.size()).c_str());
        };
        connection.OnFrameSend = [show](TModbusConnection&, const TFrameData& data) {
            show(">", data);
        };
        connection.OnFrameReceive = [show](TModbusConnection&, const TFrameData& data) {
            show("<", data);
        };
    }
}

// Waits on the engine's queue until `until`, or an interruption.
void PauseUntil(Clock::time_point until) {
    while (!Interrupted() && Clock::now() < until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        TMainThreadQueue::Instance().WaitAndProcess(
            static_cast<int>(std::min<long long>(left.count() + 1, 50)));
    }
}

// The value at rank p (0 to 1) of sorted values, by the nearest-rank rule.
double Percentile(const std::vector<double>& sorted, double p) {
    const std::size_t rank =
        static_cast<std::size_t>(p * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

void PrintSummary(const std::map<int, unsigned>& outcomes, std::vector<double> roundTrips) {
    static const std::vector<std::pair<int, const char*>> names = {
        {ExitOk, "ok"},
        {ExitNoReply, "no-reply"},
        {ExitException, "exception"},
        {ExitInvalidFrame, "invalid-frame"},
        {ExitUnmatched, "unmatched"}};
    std::string counts;
    for (const auto& [status, name] : names) {
        const auto found = outcomes.find(status);
        counts += std::string(counts.empty() ? "" : " ") + name + " " +
                  std::to_string(found == outcomes.end() ? 0 : found->second);
    }
    if (roundTrips.empty()) {
        std::fprintf(stderr, "%s; no round trips\n", counts.c_str());
        return;
    }
    std::sort(roundTrips.begin(), roundTrips.end());
    std::fprintf(stderr, "%s; round trip ms min %.3f median %.3f p99 %.3f max %.3f\n",
                 counts.c_str(), roundTrips.front(), Percentile(roundTrips, 0.5),
                 Percentile(roundTrips, 0.99), roundTrips.back());
}

// Runs a client command once, or --count times (0: until interrupted) at --interval. The round
// trip is timed around the whole run: request, wait and printing.
int RunClientCommand(const Command& command, Invocation& invocation) {
    const Options& o = invocation.options;
    if (o.count == 1) {
        return command.run(invocation);
    }
    std::map<int, unsigned> outcomes;
    std::vector<double> roundTrips;
    int status = ExitOk;
    auto next = Clock::now();
    for (std::uint32_t done = 0; (o.count == 0 || done < o.count) && !Interrupted(); ++done) {
        PauseUntil(next);
        if (Interrupted()) {
            break;
        }
        const auto start = Clock::now();
        next = start + std::chrono::milliseconds(o.interval);
        const int result = command.run(invocation);
        if (result == ExitInterrupted) {
            break;
        }
        roundTrips.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++outcomes[result];
        if (result != ExitOk) {
            status = result;
        }
        std::fflush(stdout);
    }
    PrintSummary(outcomes, roundTrips);
    return status;
}

int Run(const std::vector<std::string>& words) {
    const CommandLine line = ParseCommandLine(words);
    if (line.help) {
        PrintHelp(stdout);
        return ExitOk;
    }
    const Command* command = FindCommand(line.command);
    if (command == nullptr) {
        throw UsageError{"unknown command " + line.command};
    }
    CatchSignals();
    TEngineScope engine;
    TModbusConnection connection;
    Configure(connection, line, command->mode);
    try {
        connection.Open();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", line.options.port.c_str(), error.what());
        return ExitUnavailable;
    }
    Invocation invocation{connection, line.options, line.args};
    const int status = command->mode == cmClient ? RunClientCommand(*command, invocation)
                                                 : command->run(invocation);
    std::fflush(stdout);
    return status;
}

} // namespace

bool Interrupted() {
    return interrupted != 0;
}

} // namespace modbus_serial

int main(int argc, char** argv) {
    using namespace modbus_serial;
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "modbus-serial: %s\nTry 'modbus-serial --help'.\n",
                     error.message.c_str());
        return ExitUsage;
    } catch (const quelnet::EQuelnetError& error) {
        // An argument the engine refuses, in its own words.
        std::fprintf(stderr, "%s\n", error.what());
        return ExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "modbus-serial: %s\n", error.what());
        return 1;
    }
}
