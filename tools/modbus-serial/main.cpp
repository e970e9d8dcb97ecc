// modbus-serial: the options, the connection they describe, opening it in the command's mode,
// and running the command, repeated when asked and summed up on stderr.
#include "baud_rate.h"
#include "client_request.h"
#include "command.h"
#include "options.h"
#include "percentiles.h"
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

// Written only by OnSignal and read through Interrupted(). Being volatile and of type sig_atomic_t
// makes a write from a signal handler and the reads from the waiting loops well defined.
volatile std::sig_atomic_t interrupted = 0;

// Runs in signal context, so it only raises the flag and restores the default action. The loops
// notice the flag on their next pass; monitor, serve and PauseUntil wait on the queue for at most
// 50 ms at a time.
extern "C" void OnSignal(int signal) {
    interrupted = 1;
    // A second signal ends the program at once.
    std::signal(signal, SIG_DFL);
}

void CatchSignals() {
    // Zero-initialised, so sa_flags is 0 and SA_RESTART is not set. A blocking system call that
    // one of these signals interrupts therefore fails with EINTR instead of resuming.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    // No other signal is blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    // All three share one handler, so each counts as an interruption; the help gives their exit
    // status as 130.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

// Copies every line option onto the connection. Run calls this before Open, so the settings are in
// place when the port is opened. The connection mode comes from the command, not from the options.
void Configure(TModbusConnection& connection, const CommandLine& line, TConnectionMode mode) {
    const Options& o = line.options;
    connection.SetPort(o.port);
    // Goes through SetBitRate rather than a setter of the connection; per the help, a rate that is
    // not a standard one is set as it is.
    SetBitRate(connection, o.baud);
    connection.SetParity(o.parity);
    connection.SetDataBits(o.dataBits);
    connection.SetStopBits(o.stopBits);
    connection.SetTransmissionMode(o.mode);
    connection.SetConnectionMode(mode);
    connection.SetReceiveTimeout(o.timeout);
    connection.SetMaxRetries(o.retries);
    connection.SetSilentInterval(o.silentInterval);
    connection.SetFrameEnd(o.frameEnd);
    connection.SetEchoQueryBeforeReply(o.echo);
    connection.SetFlowControl(o.rtsToggle ? fcRtsToggle : fcNone);
    // Set only when given, so otherwise the engine's own pause after a broadcast stays.
    if (line.turnaroundDelay) {
        connection.SetTurnaroundDelay(*line.turnaroundDelay);
    }
    // With --trace, each frame is written to stderr as "> HEX" when sent or "< HEX" when received,
    // so stdout keeps only the command's output.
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

// What only the command can tell about the options: addresses fit for it, a time to wait.
void CheckArguments(const Command& command, const CommandLine& line) {
    const Options& o = line.options;
    if (command.mode == cmServer) {
        for (const std::uint8_t address : o.addresses) {
            // Address 0 is the broadcast and 248 to 255 lie outside Modbus server addresses. For
            // example, "--address 248" for serve fails here, before the port is opened.
            if (address == 0 || address > 247) {
                throw UsageError("--address of a server must be from 1 to 247, not " +
                                 std::to_string(address));
            }
        }
    }
    // Monitor commands have no address rules.
    if (command.mode != cmClient) {
        return;
    }
    // A client uses only the first address. Address 0 is refused unless the command is flagged as
    // broadcast, because no server answers it.
    if (!o.addresses.empty() && o.addresses.front() == 0 && !command.broadcast) {
        throw UsageError("--address 0 (every server, none answers) is only for write commands, "
                         "not for " +
                         command.name);
    }
}

// Waits on the engine's queue until `until`, or an interruption.
void PauseUntil(Clock::time_point until) {
    // Each pass waits at most 50 ms, so an interruption is seen soon while engine messages keep
    // being processed.
    while (!Interrupted() && Clock::now() < until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // The +1 rounds up the truncated milliseconds, so the last pass reaches `until` instead of
        // repeating zero-length waits. For example, 12.7 ms left casts to 12 and waits 13.
        TMainThreadQueue::Instance().WaitAndProcess(
            static_cast<int>(std::min<long long>(left.count() + 1, 50)));
    }
}

// Writes one stderr line: the count of each named outcome in a fixed order, 0 for an outcome not
// seen, then the round-trip figures, or "no round trips" when nothing was timed.
void PrintSummary(const std::map<int, unsigned>& outcomes, const DurationHistogram& roundTrips) {
    static const std::vector<std::pair<int, const char*>> names = {
        {ExitOk, "ok"},
        {ExitNoReply, "no-reply"},
        {ExitException, "exception"},
        {ExitInvalidFrame, "invalid-frame"},
        {ExitUnmatched, "unmatched"}};
    std::string counts;
    for (const auto& [status, name] : names) {
        const auto found = outcomes.find(status);
        // For example, 3 results under ExitOk and 1 under ExitNoReply print "ok 3 no-reply 1
        // exception 0 invalid-frame 0 unmatched 0".
        counts += std::string(counts.empty() ? "" : " ") + name + " " +
                  std::to_string(found == outcomes.end() ? 0 : found->second);
    }
    // Reached when the loop ended before any run completed, through a signal or an interrupted or
    // unavailable first run.
    if (roundTrips.Count() == 0) {
        std::fprintf(stderr, "%s; no round trips\n", counts.c_str());
        return;
    }
    std::fprintf(stderr, "%s; round trip ms min %.3f median %.3f p99 %.3f max %.3f\n",
                 counts.c_str(), roundTrips.Min(), roundTrips.Percentile(0.5),
                 roundTrips.Percentile(0.99), roundTrips.Max());
}

// Runs a client command once, or --count times (0: until interrupted) at --interval. The round
// trip is timed around the whole run: request, wait and printing.
int RunClientCommand(const Command& command, Invocation& invocation) {
    const Options& o = invocation.options;
    // A single run skips both the timing and the summary and returns the command's status
    // unchanged.
    if (o.count == 1) {
        return command.run(invocation);
    }
    std::map<int, unsigned> outcomes;
    // A run of --count 0 may go on for days: its figures take constant memory.
    DurationHistogram roundTrips;
    int status = ExitOk;
    // Starts at now, so the first run does not wait.
    auto next = Clock::now();
    for (std::uint32_t done = 0; (o.count == 0 || done < o.count) && !Interrupted(); ++done) {
        PauseUntil(next);
        if (Interrupted()) {
            break;
        }
        const auto start = Clock::now();
        // The next start is counted from this start, not from the end, so --interval is a period.
        // With 500 and a 120 ms run, the next run begins 380 ms after this one ends; a run longer
        // than the interval is followed at once.
        next = start + std::chrono::milliseconds(o.interval);
        const int result = command.run(invocation);
        // These statuses stop the loop without being timed or counted, as further runs would meet
        // the same condition.
        if (result == ExitInterrupted || result == ExitUnavailable) {
            status = result;
            break;
        }
        roundTrips.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++outcomes[result];
        // The status stays as the last result that was not ok, as the help's exit status for
        // --count describes.
        if (result != ExitOk) {
            status = result;
        }
        // Flushes each run's output at once, even when stdout is a pipe or a file.
        std::fflush(stdout);
    }
    PrintSummary(outcomes, roundTrips);
    // A signal overrides the collected status, but only after the summary has been printed.
    return Interrupted() ? ExitInterrupted : status;
}

int Run(const std::vector<std::string>& words) {
    const CommandLine line = ParseCommandLine(words);
    if (line.help) {
        PrintHelp(stdout);
        return ExitOk;
    }
    const Command* command = FindCommand(line.command);
    if (command == nullptr) {
        throw UsageError{"unknown command " + Printable(line.command)};
    }
    // Signals are caught only once a command is found, so help and unknown commands end before
    // this setup.
    CatchSignals();
    // Declared before the connection, so the connection is destroyed first when Run returns.
    TEngineScope engine;
    TModbusConnection connection;
    Configure(connection, line, command->mode);
    // Checked after Configure but before Open, so an argument the command cannot take never opens
    // the port.
    CheckArguments(*command, line);
    try {
        // Only a failure to open is turned into ExitUnavailable here; other exceptions reach main.
        connection.Open();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "modbus-serial: %s\n", error.what());
        return ExitUnavailable;
    }
    Invocation invocation{connection, line.options, line.args};
    // Only client commands repeat; server and monitor commands run once, until interrupted.
    const int status = command->mode == cmClient ? RunClientCommand(*command, invocation)
                                                 : command->run(invocation);
    std::fflush(stdout);
    // Checked after the command, so a lost line turns any status into ExitUnavailable.
    if (connection.LineLost()) {
        std::fprintf(stderr, "modbus-serial: %s: the line was lost\n", line.options.port.c_str());
        return ExitUnavailable;
    }
    return status;
}

} // namespace

// Outside the anonymous namespace, so the command files can poll it.
bool Interrupted() {
    return interrupted != 0;
}

} // namespace modbus_serial

int main(int argc, char** argv) {
    using namespace modbus_serial;
    try {
        // argv[0] is dropped; only the words after it are parsed.
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "modbus-serial: %s\nTry 'modbus-serial --help'.\n", error.what());
        return ExitUsage;
    } catch (const quelnet::EQuelnetError& error) {
        // An argument the engine refuses, in its own words.
        std::fprintf(stderr, "%s\n", error.what());
        return ExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "modbus-serial: %s\n", error.what());
        // Any other exception exits with 1.
        return 1;
    }
}
