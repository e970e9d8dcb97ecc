// Moving bytes over the open port: waits, reads, frame reception with the RTU silence rule and
// the ASCII state machine, and sending with optional RTS toggling. Worker thread only.
#include "quelnet/modbus_connection.h"
#include "serial_port.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace quelnet {
namespace {

void SleepMs(std::uint32_t ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

} // namespace

bool TModbusConnection::WaitForData(std::uint32_t timeout) {
    return FDevice->WaitReadable(timeout, FBreakEvent) == TSerialPort::wrData;
}

void TModbusConnection::BreakWait() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(FBreakEvent, &one, sizeof one);
}

// Nothing stays pending between two polls; what is left to end is a break that nobody
// consumed, which must not cut short the first wait after the next open.
void TModbusConnection::CancelPendingWait() {
    std::uint64_t count;
    [[maybe_unused]] ssize_t got = read(FBreakEvent, &count, sizeof count);
}

int TModbusConnection::ReadPort(std::uint8_t* buffer, int count) {
    int total = 0;
    while (total < count) {
        const int got = FDevice->Read(buffer + total, count - total);
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

void TModbusConnection::PurgeBuffers(bool input, bool output) {
    if (input) {
        std::lock_guard lock(FAsciiCarryLock);
        FAsciiCarry.clear();
    }
    FDevice->Purge(input, output);
}

int TModbusConnection::ReceiveFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout) {
    const std::uint32_t gap = RealSilentInterval();
    int dataSize = TransmissionMode() == tmRTU ? ReceiveRTUFrame(buffer, capacity, timeout, gap)
                                               : ReceiveASCIIFrame(buffer, capacity, timeout, gap);
    DoPreprocessIncomingFrame(buffer, capacity, dataSize);
    return dataSize;
}

// A full buffer cannot take more, but the port keeps saying data is waiting: the surplus is
// read and dropped so that the silence that ends the frame can still be seen.
static int ReadOrDiscard(TModbusConnection& connection, std::uint8_t* buffer, int room) {
    if (room > 0) {
        return connection.ReadPort(buffer, room);
    }
    std::uint8_t surplus[256];
    while (connection.ReadPort(surplus, sizeof surplus) > 0) {
    }
    return 0;
}

int TModbusConnection::ReceiveRTUFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout,
                                       std::uint32_t gap) {
    if (timeout == 0 || !WaitForData(timeout)) {
        return 0;
    }
    int total = ReadPort(buffer, capacity);
    if (total == 0) {
        return 0;
    }
    while (WaitForData(gap)) {
        int got;
        do {
            got = ReadOrDiscard(*this, buffer + total, capacity - total);
            total += got;
        } while (got != 0);
    }
    return total;
}

int TModbusConnection::ReceiveASCIIFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout,
                                         std::uint32_t gap) {
    enum { Hunting, InFrame, GotCR, Complete };
    if (timeout == 0) {
        return 0;
    }
    int state = Hunting;
    int total = 0;
    // Reads one chunk after `total`, bytes carried over from the last receive first, and runs
    // it through the state machine; false when the chunk brought nothing.
    auto scanChunk = [&] {
        int k = -1;
        {
            std::lock_guard lock(FAsciiCarryLock);
            if (!FAsciiCarry.empty()) {
                k = std::min(static_cast<int>(FAsciiCarry.size()), capacity - total);
                std::copy_n(FAsciiCarry.begin(), k, buffer + total);
                FAsciiCarry.erase(FAsciiCarry.begin(), FAsciiCarry.begin() + k);
            }
        }
        if (k < 0) {
            k = ReadOrDiscard(*this, buffer + total, capacity - total);
        }
        if (k == 0) {
            return false;
        }
        int frameStart = -1;
        int length = 0;
        for (int i = total; i < total + k; ++i) {
            const std::uint8_t byte = buffer[i];
            if (byte == ':') {
                state = InFrame;
                frameStart = i;
                length = 1;
            } else if (state == InFrame) {
                ++length;
                if (byte == 0x0D) {
                    state = GotCR;
                }
            } else if (state == GotCR) {
                if (byte == 0x0A) {
                    state = Complete;
                    ++length;
                    // What follows in the chunk (a reply right behind its query) is the
                    // start of the next receive.
                    std::lock_guard lock(FAsciiCarryLock);
                    FAsciiCarry.insert(FAsciiCarry.begin(), buffer + i + 1, buffer + total + k);
                    break;
                }
                state = Hunting;
                frameStart = -1;
                length = 0;
            }
        }
        if (frameStart >= 0) {
            std::copy(buffer + frameStart, buffer + frameStart + length, buffer);
            total = length;
        } else {
            total += length;
        }
        return true;
    };
    auto dataReady = [&](std::uint32_t wait) {
        {
            std::lock_guard lock(FAsciiCarryLock);
            if (!FAsciiCarry.empty()) {
                return true;
            }
        }
        return WaitForData(wait);
    };
    while (state == Hunting) {
        if (!dataReady(timeout) || !scanChunk()) {
            break;
        }
    }
    while (state == InFrame || state == GotCR) {
        if (!dataReady(gap) || !scanChunk()) {
            break;
        }
    }
    return total;
}

bool TModbusConnection::SendFrame(const std::uint8_t* buffer, int count, std::uint32_t timeout) {
    DoBeforeFrameSendAsync();
    const bool toggle = FFlowControl == fcRtsToggle;
    if (toggle) {
        FDevice->SetRTS(true);
    }
    const bool complete = FDevice->Write(buffer, count, timeout) == count;
    FDevice->Drain();
    if (toggle) {
        SleepMs(RTSHoldDelay());
        FDevice->SetRTS(false);
    }
    DoAfterFrameSendAsync();
    return complete;
}

} // namespace quelnet
