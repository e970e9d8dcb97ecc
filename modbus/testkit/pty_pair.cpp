#include "testkit/pty_pair.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <system_error>
#include <termios.h>

namespace quelnet::test {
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

} // namespace

void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) < 0) {
        ThrowErrno("tcgetattr");
    }
    ::cfmakeraw(&tio);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) < 0) {
        ThrowErrno("tcsetattr");
    }
}

UniqueFd OpenLine(const std::string& path, bool nonBlocking) {
    const int flags = O_RDWR | O_NOCTTY | O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0);
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd.Valid()) {
        ThrowErrno("open " + path);
    }
    MakeRaw(fd.Get());
    return fd;
}

PtyPair::PtyPair(bool nonBlocking) {
    int master = -1;
    int slave = -1;
    char name[64] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) < 0) {
        ThrowErrno("openpty");
    }
    master_.Reset(master);
    slave_.Reset(slave);
    slavePath_ = name;
    SetFdFlags(master, nonBlocking);
    SetFdFlags(slave, nonBlocking);
    MakeRaw(slave);
    MakeRaw(master);
}

} // namespace quelnet::test
