/*
 * Implements TSerialPort on a POSIX tty: Open finds and locks a device, Configure sets raw termios
 * and then the exact rate through SetPortSpeed, and reads, writes and waits poll a non-blocking
 * descriptor. OS errors meaning the device went away (EIO, ENXIO, ENODEV, or a hang-up seen by
 * read or poll) become ELineLost, other OS errors std::system_error, and open or configuration
 * failures EQuelnetError. An eventfd can cut waits short: WaitReadable consumes its signal, while
 * Write only stops on it.
 */
#include "serial_port.h"

#include "quelnet/quelnet_error.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace quelnet {
namespace {

[[noreturn]] void ThrowOsError(const char* what) {
    // errno is saved first, since building the exception may change it.
    const int error = errno;
    if (error == EIO || error == ENXIO || error == ENODEV) {
        throw ELineLost(error, std::generic_category(), what);
    }
    throw std::system_error(error, std::generic_category(), what);
}

// 0xFFFFFFFF becomes -1, poll's no-limit value; other values are clamped to 2147483647 ms, so
// 0x80000000 waits 2147483647 ms.
int PollTimeout(std::uint32_t timeoutMs) {
    return timeoutMs == 0xFFFFFFFFu
               ? -1
               : static_cast<int>(std::min<std::uint32_t>(timeoutMs, 0x7FFFFFFF));
}

std::string OpenFailure(const std::string& path, const char* reason) {
    return std::string(msg::CouldNotOpen) + " " + path + ": " + reason;
}

const char* Reason(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return "no such port";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EBUSY:
    // A non-blocking flock returns EWOULDBLOCK when another program holds the lock.
    case EWOULDBLOCK:
        return "in use by another program";
    case ENOTTY:
        return "not a serial device";
    default:
        return std::strerror(error);
    }
}

} // namespace

TSerialPort::~TSerialPort() {
    Close();
}

void TSerialPort::Open(const std::string& name) {
    // Example: "ttyUSB0" opens "/dev/ttyUSB0", while "./ttyUSB0" opens as given.
    const std::string path = name.find('/') == std::string::npos ? "/dev/" + name : name;
    // O_NONBLOCK keeps open from waiting on the carrier and stays set for Read, Write and
    // WaitReadable; O_NOCTTY stops the port from becoming the controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw EQuelnetError(OpenFailure(path, Reason(errno)));
    }
    int error = 0;
    if (!isatty(fd)) {
        error = ENOTTY;
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        error = errno;
    }
    if (error != 0) {
        close(fd);
        throw EQuelnetError(OpenFailure(path, Reason(error)));
    }
    FFd = fd;
    FOwned = true;
}

void TSerialPort::Attach(int fd) {
    // F_GETFD only probes that the descriptor is open; the F_SETFL below turns on O_NONBLOCK for
    // the shared open file, so other holders of it see the change too.
    if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
        throw EQuelnetError(msg::CouldNotOpen);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        throw EQuelnetError(msg::CouldNotOpen);
    }
    FFd = fd;
    FOwned = false;
}

void TSerialPort::Close() {
    if (FFd != NoHandle && FOwned) {
        // Only a descriptor Open created gets its exclusive mode dropped and is closed; an
        // attached one stays open.
        ioctl(FFd, TIOCNXCL);
        close(FFd);
    }
    // Always reset, so Close on an attached or already closed port just forgets the handle.
    FFd = NoHandle;
    FOwned = false;
}

void TSerialPort::Configure(const TLineSettings& settings) {
    termios tio{};
    if (tcgetattr(FFd, &tio) != 0) {
        throw EQuelnetError(msg::UpdateDcbFailed);
    }
    cfmakeraw(&tio);
    // A placeholder rate: the real one, standard or not, is set after through termios2, and a
    // rate left from that in c_cflag would make tcsetattr refuse the rest.
    cfsetspeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // Any DataBits other than db7 gives 8 data bits.
    tio.c_cflag |= settings.DataBits == db7 ? CS7 : CS8;
    if (settings.Parity != psNone) {
        tio.c_cflag |= PARENB;
        // INPCK makes the driver check parity on received bytes as well.
        tio.c_iflag |= INPCK;
        if (settings.Parity == psOdd) {
            tio.c_cflag |= PARODD;
        }
    }
    if (settings.StopBits == sb2) {
        tio.c_cflag |= CSTOPB;
    }
    if (settings.FlowControl == fcRtsCts) {
        tio.c_cflag |= CRTSCTS;
    }
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // One byte wakes a read; with O_NONBLOCK an empty line reads EAGAIN and a hang-up reads 0.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    // Order matters: tcsetattr runs with the placeholder rate, then SetPortSpeed replaces it with
    // the requested one.
    if (tcsetattr(FFd, TCSANOW, &tio) != 0 || !SetPortSpeed(FFd, settings.BaudRate)) {
        throw EQuelnetError(msg::UpdateDcbFailed);
    }
    ApplyModemLines(settings);
}

// Lines a device does not have (a pseudo-terminal has none) are left alone.
void TSerialPort::ApplyModemLines(const TLineSettings& settings) {
    const TFlowControl flow = settings.FlowControl;
    try {
        // With fcRtsToggle RTS starts low; with fcRtsCts the driver drives RTS, so it is not
        // touched here.
        if (flow == fcRtsToggle) {
            SetRTS(false);
        } else if (flow == fcNone || flow == fcDtrDsr) {
            SetRTS(settings.RTSEnabled);
        }
        // Without a DTR handshake in the driver, DTR is raised to say that we are ready.
        SetDTR(flow == fcDtrDsr || settings.DTREnabled);
    } catch (const std::system_error&) {
    }
}

void TSerialPort::SetRTS(bool on) {
    const int bits = TIOCM_RTS;
    if (ioctl(FFd, on ? TIOCMBIS : TIOCMBIC, &bits) != 0) {
        ThrowOsError("RTS");
    }
}

void TSerialPort::SetDTR(bool on) {
    const int bits = TIOCM_DTR;
    if (ioctl(FFd, on ? TIOCMBIS : TIOCMBIC, &bits) != 0) {
        ThrowOsError("DTR");
    }
}

int TSerialPort::Read(std::uint8_t* buffer, int count) {
    if (count <= 0) {
        return 0;
    }
    for (;;) {
        // Only EINTR loops; every other outcome returns or throws on the first pass.
        const ssize_t got = read(FFd, buffer, static_cast<std::size_t>(count));
        if (got > 0) {
            return static_cast<int>(got);
        }
        if (got == 0) {
            throw ELineLost(EIO, std::generic_category(), "read");
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        if (errno != EINTR) {
            ThrowOsError("read");
        }
    }
}

int TSerialPort::Write(const std::uint8_t* buffer, int count, std::uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers all retries after partial writes; a timeoutMs of 0 still tries the write
    // once before giving up.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int total = 0;
    while (total < count) {
        const ssize_t put = write(FFd, buffer + total, static_cast<std::size_t>(count - total));
        if (put > 0) {
            total += static_cast<int>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            ThrowOsError("write");
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            // On time-out the partial count is returned, so callers compare it with count.
            break;
        }
        pollfd p[2] = {{FFd, POLLOUT, 0}, {FBreakFd, POLLIN, 0}};
        // The break descriptor is polled only when one was set; its signal is left unread here,
        // unlike in WaitReadable.
        const nfds_t count = FBreakFd >= 0 ? 2 : 1;
        if (poll(p, count, static_cast<int>(std::min<std::int64_t>(left.count(), 0x7FFFFFFF))) <
                0 &&
            errno != EINTR) {
            ThrowOsError("poll");
        }
        // A hang-up or error on the line ends the write with ELineLost instead of waiting out the
        // time-out.
        if ((p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            throw ELineLost(EIO, std::generic_category(), "write");
        }
        if (count == 2 && (p[1].revents & POLLIN) != 0) {
            break;
        }
    }
    return total;
}

void TSerialPort::Drain() {
    // tcdrain blocks until output has gone out and is retried when a signal interrupts it.
    while (tcdrain(FFd) != 0) {
        if (errno != EINTR) {
            ThrowOsError("tcdrain");
        }
    }
}

void TSerialPort::Purge(bool input, bool output) {
    if (input || output) {
        // Example: input only gives TCIFLUSH, both give TCIOFLUSH, and neither skips the call.
        tcflush(FFd, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH);
    }
}

TSerialPort::TWaitResult TSerialPort::WaitReadable(std::uint32_t timeoutMs, int breakFd) {
    pollfd fds[2] = {{FFd, POLLIN, 0}, {breakFd, POLLIN, 0}};
    const int nfds = breakFd >= 0 ? 2 : 1;
    int ready;
    do {
        ready = poll(fds, static_cast<nfds_t>(nfds), PollTimeout(timeoutMs));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        ThrowOsError("poll");
    }
    // A break signal wins over data that arrived at the same moment; reading the eventfd resets
    // it.
    if (nfds == 2 && (fds[1].revents & POLLIN) != 0) {
        std::uint64_t count;
        [[maybe_unused]] ssize_t got = read(breakFd, &count, sizeof count);
        return wrBreak;
    }
    if ((fds[0].revents & POLLIN) != 0) {
        return wrData;
    }
    // Checked after POLLIN, so bytes still buffered at a hang-up are read before the loss is
    // reported.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        throw ELineLost(EIO, std::generic_category(), "the serial line is gone");
    }
    return wrTimeout;
}

} // namespace quelnet
