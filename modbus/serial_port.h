#pragma once
// The POSIX side of a serial line: opening a tty, raw termios, modem lines, and reads, writes
// and waits that never block beyond what they are asked to. The connection drives the line
// only through this class; its operations are virtual so that tests can watch the modem lines,
// which a pseudo-terminal does not have.

#include "quelnet/modbus_types.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace quelnet {

struct TLineSettings {
    std::uint32_t BaudRate = 19200;
    TDataBits DataBits = db8;
    TParityScheme Parity = psEven;
    TStopBits StopBits = sb1;
    TFlowControl FlowControl = fcNone;
    bool DTREnabled = true;
    bool RTSEnabled = true;
};

// The line went away under us: a USB adapter pulled out, the other end of a pty closed.
class ELineLost : public std::system_error {
public:
    using std::system_error::system_error;
};

class TSerialPort {
public:
    enum TWaitResult { wrData, wrBreak, wrTimeout };
    static constexpr int NoHandle = -1;

    TSerialPort() = default;
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;
    virtual ~TSerialPort();

    // A name without "/" opens "/dev/" + name; a path opens as given. Exclusive use: the port
    // is also locked (flock), which binds root as well, so a port that another program holds
    // is refused. Raises "Could not open serial port" with the path and the reason.
    virtual void Open(const std::string& name);
    // Takes a descriptor somebody else opened; Close leaves it open.
    virtual void Attach(int fd);
    virtual void Close();
    bool IsOpen() const { return FFd != NoHandle; }
    int Handle() const { return FFd; }

    // Raw mode and the line settings; raises "Failed to update device control block".
    virtual void Configure(const TLineSettings& settings);
    // Modem lines; raise std::system_error when the device refuses.
    virtual void SetRTS(bool on);
    virtual void SetDTR(bool on);

    // What has arrived, at most `count` bytes; never blocks.
    virtual int Read(std::uint8_t* buffer, int count);
    // An eventfd whose signal cuts a write's wait short; the waiting stops there.
    void SetBreakFd(int fd) { FBreakFd = fd; }
    // Writes all bytes, waiting at most timeoutMs for the driver to take them; returns how
    // many it took.
    virtual int Write(const std::uint8_t* buffer, int count, std::uint32_t timeoutMs);
    // Returns when the driver has transmitted everything.
    virtual void Drain();
    virtual void Purge(bool input, bool output);
    // Waits for a received character, for `breakFd` (an eventfd, consumed) or for the time-out
    // (0xFFFFFFFF waits without limit).
    virtual TWaitResult WaitReadable(std::uint32_t timeoutMs, int breakFd);

private:
    void ApplyModemLines(const TLineSettings& settings);

    int FFd = NoHandle;
    bool FOwned = false;
    int FBreakFd = -1;
};

// Sets any rate in bit/s, standard or not; false when the device refuses it.
bool SetPortSpeed(int fd, std::uint32_t baudRate);

} // namespace quelnet
