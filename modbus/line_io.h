#pragma once
// The worker's line input and output: waits for received characters, reads, receives one wire
// frame (RTU: until a silence, or as soon as its predicted length has arrived; ASCII: until CR
// LF), sends one frame with optional RTS toggling, purges. The connection owns one and hands it
// to its worker; everything here runs on the worker thread, except Stop, which ends every wait
// and pause from another thread so that closing never waits for a long exchange.

#include "quelnet/modbus_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace quelnet {

class TSerialPort;

// What the line asks of its owner: timing read at each use, and the worker-thread events.
class TLineHost {
public:
    virtual std::uint32_t RealSilentInterval() const = 0;
    virtual std::uint32_t RTSHoldDelay() const = 0;
    // The line time of the longest frame at the present line settings, in ms.
    virtual std::uint32_t MaxFrameLineTime() const = 0;
    virtual TFrameEnd FrameEnd() const = 0;
    virtual void BeforeFrameSend() = 0;
    virtual void AfterFrameSend() = 0;
    virtual void PreprocessIncomingFrame(std::uint8_t* buffer, int capacity, int& dataSize) = 0;

protected:
    ~TLineHost() = default;
};

class TLineIO {
public:
    static constexpr std::uint32_t Infinite = 0xFFFFFFFFu;

    explicit TLineIO(TLineHost& host);
    ~TLineIO();
    TLineIO(const TLineIO&) = delete;
    TLineIO& operator=(const TLineIO&) = delete;

    // Takes the open port for the modes of this opening; waits work again after a Stop.
    void Attach(std::unique_ptr<TSerialPort> port, TTransmissionMode transmissionMode,
                TConnectionMode connectionMode, TFlowControl flowControl);
    // Closes the port (unless it was hooked) and forgets it.
    void Detach();
    TSerialPort* Port() const { return FPort.get(); }

    bool WaitForData(std::uint32_t timeout);
    int ReadPort(std::uint8_t* buffer, int count);
    // One wire frame; its length, 0 for none. Also ends, as an overrun, a receive that goes on
    // past the largest frame or past the longest frame's line time plus the timeout.
    int ReceiveFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout);
    // True when the last receive ended as an overrun: whatever it returned is no valid frame.
    bool LastReceiveOverran() const { return FOverran; }
    bool SendFrame(const std::uint8_t* buffer, int count, std::uint32_t timeout);
    void PurgeBuffers(bool input, bool output);
    // Forgets a break that nobody consumed.
    void CancelPendingWait();

    // Any thread: from now on every wait and pause ends at once, until the next Attach.
    void Stop();
    bool Stopping() const { return FStopping.load(); }
    // A pause that Stop cuts short.
    void Sleep(std::uint32_t ms);

private:
    int ReceiveRTUFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout,
                        std::uint32_t gap);
    int ReceiveASCIIFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout,
                          std::uint32_t gap);
    // Bytes carried over from the last receive first, else what the port holds; past a full
    // buffer the surplus is read and dropped, so that the silence can still be seen. `seen`
    // counts every byte taken, dropped ones included.
    int ReadChunk(std::uint8_t* buffer, int room, int& seen);
    bool CarryPending();
    void Carry(const std::uint8_t* bytes, int count);

    TLineHost& FHost;
    std::unique_ptr<TSerialPort> FPort;
    TTransmissionMode FTransmissionMode = tmRTU;
    TConnectionMode FConnectionMode = cmClient;
    TFlowControl FFlowControl = fcNone;
    int FBreakEvent = -1;
    std::atomic<bool> FStopping{false};
    bool FOverran = false;
    // Bytes received behind a complete frame, for the next receive. The line operations may
    // also be driven from another thread while the worker idles; the lock orders that with the
    // worker's purges.
    std::mutex FCarryLock;
    std::vector<std::uint8_t> FCarry;
};

} // namespace quelnet
