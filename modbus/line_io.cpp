/*
 * Receives and sends frames over a TSerialPort. An eventfd serves as the break: Stop writes to it,
 * and every wait and pause polls it. A receive takes the bytes carried over from the previous
 * receive first, then reads the port in chunks through ReadChunk. RTU ends a frame at a silence of
 * the host's silent interval or at a predicted length, and ASCII runs a state machine from the
 * colon to CR LF. Bytes read past a complete frame go back into the carry buffer, under its lock,
 * so that the next ReceiveFrame starts with them. Both receives also stop at the largest frame
 * size or at a deadline, and they mark that as an overrun.
 */
#include "line_io.h"

#include "frame_length.h"
#include "serial_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace quelnet {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t Colon = ':';
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

// The largest wire frame of each mode: a receive that has seen more is no frame.
int MaxWireFrame(TTransmissionMode mode) {
    // The RTU limit is an address, a 253-byte PDU and a 2-byte CRC, which is 256. In ASCII the 255
    // bytes before the CRC (address, PDU and LRC) travel as 2 hex characters each, between a colon
    // and CR LF: 1 + 510 + 2 = 513.
    return mode == tmRTU ? 256 : 513;
}

// When a receive whose first byte came now must have ended: the longest frame's line time plus
// the timeout (without a time limit, plus the silence that ends a frame).
Clock::time_point ReceiveDeadline(std::uint32_t lineTime, std::uint32_t timeout,
                                  std::uint32_t gap) {
    // The sum is taken in 64 bits, so a large timeout plus the line time cannot wrap. A 50 ms line
    // time with a 1000 ms timeout gives a deadline 1050 ms away. With Infinite, the same line time
    // and a 4 ms gap give 54 ms.
    const std::uint64_t ms =
        std::uint64_t{lineTime} + (timeout == TLineIO::Infinite ? gap : timeout);
    return Clock::now() + std::chrono::milliseconds(ms);
}

} // namespace

TLineIO::TLineIO(TLineHost& host) : FHost(host) {
    // The descriptor is non-blocking so that CancelPendingWait's read returns at once when no
    // break is pending.
    FBreakEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (FBreakEvent < 0) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
}

TLineIO::~TLineIO() {
    // The port is closed before the eventfd that it was given as its break.
    Detach();
    close(FBreakEvent);
}

void TLineIO::Attach(std::unique_ptr<TSerialPort> port, TTransmissionMode transmissionMode,
                     TConnectionMode connectionMode, TFlowControl flowControl) {
    FPort = std::move(port);
    FPort->SetBreakFd(FBreakEvent);
    FTransmissionMode = transmissionMode;
    FConnectionMode = connectionMode;
    FFlowControl = flowControl;
    // A break left over from a Stop before the last Detach would otherwise end the first wait of
    // this opening at once.
    CancelPendingWait();
    FStopping = false;
}

void TLineIO::Detach() {
    if (FPort) {
        FPort->Close();
        FPort.reset();
    }
    std::lock_guard lock(FCarryLock);
    FCarry.clear();
}

void TLineIO::Stop() {
    FStopping = true;
    // Writing 1 adds to the eventfd counter. The counter stays readable until CancelPendingWait
    // reads it, so every later poll on it also returns at once.
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(FBreakEvent, &one, sizeof one);
}

void TLineIO::CancelPendingWait() {
    std::uint64_t count;
    // Reading a non-blocking eventfd returns its whole count and resets it to zero. With nothing
    // pending the read fails with EAGAIN, and that result is ignored.
    [[maybe_unused]] ssize_t got = read(FBreakEvent, &count, sizeof count);
}

void TLineIO::Sleep(std::uint32_t ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    // The pause polls the break descriptor instead of sleeping, so a Stop wakes it. After each
    // wakeup the loop works out the time left again, and it checks Stopping first.
    while (!Stopping()) {
        // The time left is rounded up, so 0.4 ms left still polls for 1 ms instead of spinning on
        // a zero timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) {
            return;
        }
        pollfd p{FBreakEvent, POLLIN, 0};
        // The timeout is clamped to the largest int, because poll takes its timeout as an int.
        poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 0x7FFFFFFF)));
    }
}

bool TLineIO::WaitForData(std::uint32_t timeout) {
    if (Stopping()) {
        return false;
    }
    // Only wrData counts. Every other result of the wait, a break included, returns false.
    return FPort->WaitReadable(timeout, FBreakEvent) == TSerialPort::wrData;
}

int TLineIO::ReadPort(std::uint8_t* buffer, int count) {
    int total = 0;
    // The loop reads until count bytes have come in or the port returns 0, and then returns what
    // it has so far.
    while (total < count) {
        const int got = FPort->Read(buffer + total, count - total);
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

void TLineIO::PurgeBuffers(bool input, bool output) {
    if (input) {
        std::lock_guard lock(FCarryLock);
        // Carried bytes are input that was already taken from the port, so an input purge drops
        // them too. It does so under the same lock that Carry and ReadChunk use.
        FCarry.clear();
    }
    FPort->Purge(input, output);
}

bool TLineIO::CarryPending() {
    std::lock_guard lock(FCarryLock);
    return !FCarry.empty();
}

void TLineIO::Carry(const std::uint8_t* bytes, int count) {
    std::lock_guard lock(FCarryLock);
    // The bytes go in at the front, because they were read before anything still carried from
    // earlier. This keeps the carry in the order the bytes arrived.
    FCarry.insert(FCarry.begin(), bytes, bytes + count);
}

int TLineIO::ReadChunk(std::uint8_t* buffer, int room, int& seen) {
    {
        std::lock_guard lock(FCarryLock);
        // Carried bytes are returned on their own and never mixed with a port read in the same
        // chunk: a carry of 3 bytes with room for 10 returns 3.
        if (!FCarry.empty() && room > 0) {
            const int k = std::min(static_cast<int>(FCarry.size()), room);
            std::copy_n(FCarry.begin(), k, buffer);
            FCarry.erase(FCarry.begin(), FCarry.begin() + k);
            seen += k;
            return k;
        }
    }
    if (room > 0) {
        const int got = ReadPort(buffer, room);
        seen += got;
        return got;
    }
    // With no room left, what the port holds is read into a scratch buffer and dropped. Those
    // bytes still count in seen, so the caller can tell that the frame grew past the largest size.
    // The return of 0 ends the caller's read loop.
    std::uint8_t surplus[256];
    for (int got; (got = ReadPort(surplus, sizeof surplus)) > 0;) {
        seen += got;
    }
    return 0;
}

int TLineIO::ReceiveFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout) {
    FOverran = false;
    const std::uint32_t gap = FHost.RealSilentInterval();
    int dataSize = FTransmissionMode == tmRTU ? ReceiveRTUFrame(buffer, capacity, timeout, gap)
                                              : ReceiveASCIIFrame(buffer, capacity, timeout, gap);
    // The host may change the buffer and the size in place. This also happens after an overrun or
    // when no frame came.
    FHost.PreprocessIncomingFrame(buffer, capacity, dataSize);
    return dataSize;
}

int TLineIO::ReceiveRTUFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout,
                             std::uint32_t gap) {
    // A zero timeout means no receive at all. Carried bytes count as data already waiting, so no
    // wait is made for them.
    if (timeout == 0 || !(CarryPending() || WaitForData(timeout))) {
        return 0;
    }
    int seen = 0;
    int total = ReadChunk(buffer, capacity, seen);
    if (total == 0) {
        return 0;
    }
    // The deadline starts when the first byte arrives, not when the call is made, so the wait for
    // that first byte is covered only by the timeout.
    const auto deadline = ReceiveDeadline(FHost.MaxFrameLineTime(), timeout, gap);
    const bool predicted = FHost.FrameEnd() == fePredicted;
    // The minimum length passed to the prediction is 5 for a client, which receives replies, and 4
    // for a server, which receives queries.
    const int minSize = FConnectionMode == cmClient ? 5 : 4;
    for (;;) {
        if (predicted) {
            // A frame whose length its first bytes tell ends as soon as it is complete and its
            // check holds; what came behind it starts the next receive.
            const int length = PredictedFrameLength(buffer, total, minSize);
            if (length > 0) {
                // With 12 bytes in hand and a predicted length of 8, the last 4 bytes go to the
                // carry.
                Carry(buffer + length, total - length);
                return length;
            }
        }
        // This test comes after the prediction, so a frame that is complete at the deadline is
        // still returned as a frame. Because seen includes the dropped surplus, a line that keeps
        // sending past 256 bytes ends as an overrun even when the buffer is full.
        if (seen > MaxWireFrame(tmRTU) || Clock::now() >= deadline) {
            FOverran = true;
            return total;
        }
        // A silence of gap ms, with nothing carried, ends the RTU frame the normal way.
        if (!(CarryPending() || WaitForData(gap))) {
            return total;
        }
        int got;
        // Without prediction, every chunk that is ready is read before the next wait for a
        // silence. With prediction, the loop goes back to the length check after each chunk.
        do {
            got = ReadChunk(buffer + total, capacity - total, seen);
            total += got;
        } while (got != 0 && !predicted);
    }
}

int TLineIO::ReceiveASCIIFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout,
                               std::uint32_t gap) {
    // Hunting skips bytes until a colon. InFrame collects bytes up to CR. GotCR needs an LF right
    // after; any other byte drops the partial frame and starts hunting again.
    enum { Hunting, InFrame, GotCR, Complete };
    if (timeout == 0) {
        return 0;
    }
    int state = Hunting;
    int total = 0;
    int seen = 0;
    // There is no deadline until the first chunk arrives, so the wait for the start of a frame is
    // bounded only by the timeout.
    Clock::time_point deadline = Clock::time_point::max();
    // Reads one chunk after `total` and runs it through the state machine; false when the
    // chunk brought nothing.
    auto scanChunk = [&] {
        const int k = ReadChunk(buffer + total, capacity - total, seen);
        if (k == 0) {
            return false;
        }
        if (deadline == Clock::time_point::max()) {
            deadline = ReceiveDeadline(FHost.MaxFrameLineTime(), timeout, gap);
        }
        int frameStart = -1;
        int length = 0;
        for (int i = total; i < total + k; ++i) {
            const std::uint8_t byte = buffer[i];
            // A colon restarts the frame wherever it appears, even inside a frame, and drops what
            // came before it.
            if (byte == Colon) {
                state = InFrame;
                frameStart = i;
                length = 1;
            } else if (state == InFrame) {
                ++length;
                if (byte == CR) {
                    state = GotCR;
                }
            } else if (state == GotCR) {
                if (byte == LF) {
                    state = Complete;
                    ++length;
                    // What follows in the chunk (a reply right behind its query) is the
                    // start of the next receive.
                    Carry(buffer + i + 1, total + k - i - 1);
                    break;
                }
                state = Hunting;
                frameStart = -1;
                length = 0;
            }
        }
        // A frame that began in this chunk is moved to the start of the buffer, and the noise
        // before it is dropped. For example, a colon at index 2 of a chunk read at 0 shifts the
        // frame left by 2. Otherwise the chunk's frame bytes extend the frame already there, and a
        // chunk of pure noise adds 0, so the next chunk overwrites it.
        if (frameStart >= 0) {
            std::copy(buffer + frameStart, buffer + frameStart + length, buffer);
            total = length;
        } else {
            total += length;
        }
        return true;
    };
    // A line that never stops sending, or never sends a frame, ends the receive as an overrun.
    auto overrun = [&] {
        if (state != Complete && (seen > MaxWireFrame(tmASCII) || Clock::now() >= deadline)) {
            FOverran = true;
            return true;
        }
        return false;
    };
    // While hunting, each wait allows the full timeout. Once inside a frame, the second loop
    // allows only the gap between chunks, so a silence within the frame ends the receive with what
    // has arrived so far.
    while (state == Hunting && !overrun()) {
        if (!(CarryPending() || WaitForData(timeout)) || !scanChunk()) {
            break;
        }
    }
    while ((state == InFrame || state == GotCR) && !overrun()) {
        if (!(CarryPending() || WaitForData(gap)) || !scanChunk()) {
            break;
        }
    }
    return total;
}

bool TLineIO::SendFrame(const std::uint8_t* buffer, int count, std::uint32_t timeout) {
    FHost.BeforeFrameSend();
    const bool toggle = FFlowControl == fcRtsToggle;
    // RTS goes up before the write. It comes down only after Drain has emptied the output and the
    // host's hold delay has passed, so the last byte leaves while RTS is still raised; a Stop cuts
    // the hold short.
    if (toggle) {
        FPort->SetRTS(true);
    }
    // A short write makes the result false, but the rest of the sequence still runs: RTS still
    // drops and AfterFrameSend is still raised.
    const bool complete = FPort->Write(buffer, count, timeout) == count;
    FPort->Drain();
    if (toggle) {
        Sleep(FHost.RTSHoldDelay());
        FPort->SetRTS(false);
    }
    FHost.AfterFrameSend();
    return complete;
}

} // namespace quelnet
