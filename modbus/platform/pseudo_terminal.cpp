/*
 * Creates a pseudo-terminal pair with openpty, marks both ends close-on-exec and optionally
 * non-blocking, and puts both into raw mode. TPseudoTerminal owns the two descriptors, with -1
 * meaning closed. Moves hand them over and leave the source at -1, ReleaseMaster gives up the
 * master without closing it, and the destructor closes whatever is still open.
 */
#include "quelnet/pseudo_terminal.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace quelnet {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void SetFdFlags(int fd, bool nonBlocking) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) < 0) {
        ThrowErrno("fcntl(F_SETFD)");
    }
    if (nonBlocking) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
            ThrowErrno("fcntl(O_NONBLOCK)");
        }
    }
}

// The variable is set to -1 before closing, so a second CloseFd on it does nothing.
void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(std::exchange(fd, -1));
    }
}

} // namespace

void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) < 0) {
        ThrowErrno("tcgetattr");
    }
    ::cfmakeraw(&tio);
    // VMIN 1 with VTIME 0: a blocking read returns as soon as one byte arrives, with no inter-byte
    // timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) < 0) {
        ThrowErrno("tcsetattr");
    }
}

TPseudoTerminal::TPseudoTerminal(bool nonBlocking) {
    char name[64] = {};
    if (::openpty(&FMaster, &FSlave, name, nullptr, nullptr) < 0) {
        ThrowErrno("openpty");
    }
    FSlavePath = name;
    try {
        SetFdFlags(FMaster, nonBlocking);
        SetFdFlags(FSlave, nonBlocking);
        MakeRaw(FSlave);
        MakeRaw(FMaster);
    } catch (...) {
        CloseFd(FSlave);
        CloseFd(FMaster);
        throw;
    }
}

TPseudoTerminal::~TPseudoTerminal() {
    CloseFd(FSlave);
    CloseFd(FMaster);
}

TPseudoTerminal::TPseudoTerminal(TPseudoTerminal&& other) noexcept
    : FMaster(std::exchange(other.FMaster, -1)), FSlave(std::exchange(other.FSlave, -1)),
      FSlavePath(std::move(other.FSlavePath)) {}

TPseudoTerminal& TPseudoTerminal::operator=(TPseudoTerminal&& other) noexcept {
    if (this != &other) {
        CloseFd(FSlave);
        CloseFd(FMaster);
        FMaster = std::exchange(other.FMaster, -1);
        FSlave = std::exchange(other.FSlave, -1);
        FSlavePath = std::move(other.FSlavePath);
    }
    return *this;
}

int TPseudoTerminal::ReleaseMaster() {
    return std::exchange(FMaster, -1);
}

void TPseudoTerminal::CloseSlave() {
    CloseFd(FSlave);
}

void TPseudoTerminal::CloseMaster() {
    CloseFd(FMaster);
}

} // namespace quelnet
