// The connection's line settings: their change rules, the device setup they lead to, the
// silent interval they give, and the timing values the worker reads under the lock.
#include "line_io.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/quelnet_error.h"
#include "serial_port.h"
#include "transaction_thread.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace quelnet {

// With brCustom the rate comes from FCustomBaudRate. Otherwise BaudRateValue turns the enum into a
// rate. The remaining settings are copied as stored.
TLineSettings TModbusConnection::LineSettings() const {
    TLineSettings settings;
    settings.BaudRate = FBaudRate == brCustom ? FCustomBaudRate : BaudRateValue(FBaudRate);
    settings.DataBits = FDataBits;
    settings.Parity = FParity;
    settings.StopBits = FStopBits;
    settings.FlowControl = FFlowControl;
    settings.DTREnabled = FDTREnabled;
    settings.RTSEnabled = FRTSEnabled;
    return settings;
}

// With no port, or a port that is not open, nothing reaches the device. The fields still hold the
// values.
void TModbusConnection::UpdateDeviceControlBlock() {
    TSerialPort* port = FLine->Port();
    if (port != nullptr && port->IsOpen()) {
        port->Configure(LineSettings());
    }
}

namespace {

// Milliseconds that `units` characters of `bits` take at `rate`, rounded up; kept below the
// value that means "no time limit" however large the product.
std::uint32_t CharacterTimes(std::uint64_t units, std::uint32_t bits, std::uint32_t rate) {
    // Uses 64-bit arithmetic so the product cannot overflow, and the rate must not be 0. Example:
    // 256 units of 11 bits at 9600 gives 2816000 plus 9599, divided by 9600, which is 294 ms.
    const std::uint64_t ms = (units * bits * 1000 + rate - 1) / rate;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, 0xFFFFFFFEu));
}

} // namespace

void TModbusConnection::UpdateRealSilentInterval() {
    // Bits per character without the start bit. Parity adds one, db7 gives 7 data bits and
    // anything else 8, and sb1 gives one stop bit and anything else 2. Example: parity, 8 data
    // bits and 1 stop bit give 10.
    const std::uint32_t bits =
        (FParity != psNone ? 1 : 0) + (FDataBits == db7 ? 7 : 8) + (FStopBits == sb1 ? 1 : 2);
    const std::uint32_t given = FBaudRate == brCustom ? FCustomBaudRate : BaudRateValue(FBaudRate);
    // The rate is forced to 1 so CharacterTimes never divides by zero. When the given rate is 0,
    // value does not use the rate at all.
    const std::uint32_t rate = given == 0 ? 1 : given;
    // In ASCII mode, or with an unknown rate, FSilentInterval is taken as milliseconds. In RTU it
    // counts characters. Example: 4 characters of 10 bits at 9600 give (40000 + 9599) / 9600 = 5
    // ms.
    const std::uint32_t value = TransmissionMode() == tmASCII || given == 0
                                    ? FSilentInterval
                                    : CharacterTimes(FSilentInterval, bits, rate);
    // The start bit counts on the line, though not in the silent interval.
    const std::uint32_t longest = CharacterTimes(MaxRawFrameSize(), bits + 1, rate);
    // The lock is taken only after the arithmetic, so it covers just the two stores. Readers go
    // through ReadLocked under the shared lock.
    std::unique_lock lock(FLock);
    // The result never drops below 16 ms, so the 5 ms of the example above becomes 16.
    FRealSilentInterval = std::max<std::uint32_t>(value, 16);
    FMaxFrameLineTime = longest;
}

// Live setters: the new value is kept even when the device refuses it.
void TModbusConnection::ApplyLineSetting() {
    // While inactive, a setter only stores its value. Once active, the device is reconfigured
    // first and then the silent interval is recomputed.
    if (!FActive) {
        return;
    }
    UpdateDeviceControlBlock();
    UpdateRealSilentInterval();
}

// Throws only when the connection is active and the value differs. Assigning the value already
// held is allowed while active.
void TModbusConnection::CheckInactive(bool unchanged) const {
    if (FActive && !unchanged) {
        throw EQuelnetError(msg::MustNotBeActive);
    }
}

void TModbusConnection::SetBaudRate(TBaudRate value) {
    if (value != FBaudRate) {
        FBaudRate = value;
        ApplyLineSetting();
    }
}

void TModbusConnection::SetCustomBaudRate(std::uint32_t value) {
    if (value != FCustomBaudRate) {
        FCustomBaudRate = value;
        // Also switches to brCustom, so the custom rate is the one that LineSettings and
        // UpdateRealSilentInterval use from now on.
        FBaudRate = brCustom;
        ApplyLineSetting();
    }
}

void TModbusConnection::SetDataBits(TDataBits value) {
    if (value != FDataBits) {
        FDataBits = value;
        ApplyLineSetting();
    }
}

void TModbusConnection::SetParity(TParityScheme value) {
    if (value != FParity) {
        FParity = value;
        ApplyLineSetting();
    }
}

void TModbusConnection::SetStopBits(TStopBits value) {
    if (value != FStopBits) {
        FStopBits = value;
        ApplyLineSetting();
    }
}

void TModbusConnection::SetSilentInterval(std::uint32_t value) {
    if (value != FSilentInterval) {
        FSilentInterval = value;
        // Only the interval changes, so the device is left alone and just the timing values are
        // recomputed.
        if (FActive) {
            UpdateRealSilentInterval();
        }
    }
}

void TModbusConnection::SetConnectionMode(TConnectionMode value) {
    // The codec is rebuilt from the new mode and the other mode as it stands now. The two mode
    // setters therefore each keep the other's value.
    CheckInactive(value == ConnectionMode());
    FCodec = TFrameCodec(TransmissionMode(), value);
}

void TModbusConnection::SetTransmissionMode(TTransmissionMode value) {
    CheckInactive(value == TransmissionMode());
    FCodec = TFrameCodec(value, ConnectionMode());
}

void TModbusConnection::SetDTREnabled(bool value) {
    CheckInactive(value == FDTREnabled);
    FDTREnabled = value;
}

void TModbusConnection::SetRTSEnabled(bool value) {
    CheckInactive(value == FRTSEnabled);
    FRTSEnabled = value;
}

void TModbusConnection::SetFlowControl(TFlowControl value) {
    CheckInactive(value == FFlowControl);
    FFlowControl = value;
}

void TModbusConnection::SetHookExistingPort(bool value) {
    CheckInactive(value == FHookExistingPort);
    FHookExistingPort = value;
}

void TModbusConnection::SetInputBufferSize(std::int32_t value) {
    CheckInactive(value == FInputBufferSize);
    FInputBufferSize = value;
}

void TModbusConnection::SetOutputBufferSize(std::int32_t value) {
    CheckInactive(value == FOutputBufferSize);
    FOutputBufferSize = value;
}

void TModbusConnection::SetPort(const std::string& value) {
    CheckInactive(value == FPort);
    FPort = value;
}

void TModbusConnection::SetEchoQueryBeforeReply(bool value) {
    // Written under the exclusive lock, like the timing values below.
    std::unique_lock lock(FLock);
    FEchoQueryBeforeReply = value;
}

void TModbusConnection::SetThreadPriority(TThreadPriority value) {
    // The priority is always stored, but it reaches a running worker only when FThread exists.
    FThreadPriority = value;
    if (FThread) {
        FThread->SetPriority(value);
    }
}

// The value is copied out under the shared lock, so many readers can proceed at once while
// WriteLocked excludes them all.
std::uint32_t TModbusConnection::ReadLocked(const std::uint32_t& field) const {
    std::shared_lock lock(FLock);
    return field;
}

void TModbusConnection::WriteLocked(std::uint32_t& field, std::uint32_t value) {
    std::unique_lock lock(FLock);
    field = value;
}

std::uint32_t TModbusConnection::MaxRetries() const {
    return ReadLocked(FMaxRetries);
}
std::uint32_t TModbusConnection::ReceiveTimeout() const {
    return ReadLocked(FReceiveTimeout);
}
std::uint32_t TModbusConnection::RefetchDelay() const {
    return ReadLocked(FRefetchDelay);
}
std::uint32_t TModbusConnection::RTSHoldDelay() const {
    return ReadLocked(FRTSHoldDelay);
}
std::uint32_t TModbusConnection::SendTimeout() const {
    return ReadLocked(FSendTimeout);
}
std::uint32_t TModbusConnection::TurnaroundDelay() const {
    return ReadLocked(FTurnaroundDelay);
}
std::uint32_t TModbusConnection::RealSilentInterval() const {
    return ReadLocked(FRealSilentInterval);
}
std::uint32_t TModbusConnection::MaxFrameLineTime() const {
    return ReadLocked(FMaxFrameLineTime);
}

void TModbusConnection::SetMaxRetries(std::uint32_t value) {
    // Zero is rejected, and the error reports the range 1 to 4294967295. The other timing setters
    // accept any value, 0 included.
    if (value == 0) {
        throw EQuelnetError(msg::ValueRange, 1, 4294967295LL);
    }
    WriteLocked(FMaxRetries, value);
}

void TModbusConnection::SetReceiveTimeout(std::uint32_t value) {
    WriteLocked(FReceiveTimeout, value);
}
void TModbusConnection::SetRefetchDelay(std::uint32_t value) {
    WriteLocked(FRefetchDelay, value);
}
void TModbusConnection::SetRTSHoldDelay(std::uint32_t value) {
    WriteLocked(FRTSHoldDelay, value);
}
void TModbusConnection::SetSendTimeout(std::uint32_t value) {
    WriteLocked(FSendTimeout, value);
}
void TModbusConnection::SetTurnaroundDelay(std::uint32_t value) {
    WriteLocked(FTurnaroundDelay, value);
}

} // namespace quelnet
