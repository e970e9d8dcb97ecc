/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a pipe: the handler writes the signal
 * number as one byte, a QSocketNotifier on the read end wakes the event loop, and ReadPipe emits
 * terminationRequested for each byte. The pipe ends are shared at file level, so only one object
 * may hold them at a time.
 */
#include "termination_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace gauge::app {
namespace {

constexpr std::array HandledSignals{SIGTERM, SIGINT, SIGHUP};
int PipeEnds[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int signalNumber) {
    // The write can change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(PipeEnds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (PipeEnds[0] >= 0)
        throw std::logic_error("termination signals are already taken over");
    // With non-blocking ends, a full pipe makes the handler's write fail instead of hanging, and
    // ReadPipe stops at an empty pipe.
    if (::pipe2(PipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot make a pipe for the termination signals");
    FNotifier = std::make_unique<QSocketNotifier>(PipeEnds[0], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::ReadPipe);
    struct sigaction action = {};
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    // Calls that the signal interrupts are restarted instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
    // The notifier goes before its descriptor is closed.
    FNotifier.reset();
    ::close(PipeEnds[0]);
    ::close(PipeEnds[1]);
    // Back at -1, a later object may take the signals over.
    PipeEnds[0] = PipeEnds[1] = -1;
}

void TerminationSignals::ReadPipe() {
    unsigned char byte;
    // Drains every byte, since several signals can arrive before one activation.
    while (::read(PipeEnds[0], &byte, 1) == 1)
        emit terminationRequested(byte);
}

} // namespace gauge::app
