#pragma once
// Line settings, function codes, exchange outcomes and the value arrays shared across the
// engine.

#include <cstdint>
#include <vector>

namespace quelnet {

using TFrameData = std::vector<std::uint8_t>;
using TBitValues = std::vector<bool>;
using TRegValues = std::vector<std::uint16_t>;

// The public function codes the engine speaks.
inline constexpr std::uint8_t fnReadCoils = 0x01;
inline constexpr std::uint8_t fnReadDiscreteInputs = 0x02;
inline constexpr std::uint8_t fnReadHoldingRegisters = 0x03;
inline constexpr std::uint8_t fnReadInputRegisters = 0x04;
inline constexpr std::uint8_t fnWriteSingleCoil = 0x05;
inline constexpr std::uint8_t fnWriteSingleRegister = 0x06;
inline constexpr std::uint8_t fnReadExceptionStatus = 0x07;
inline constexpr std::uint8_t fnDiagnostics = 0x08;
inline constexpr std::uint8_t fnWriteMultipleCoils = 0x0F;
inline constexpr std::uint8_t fnWriteMultipleRegisters = 0x10;
inline constexpr std::uint8_t fnReportServerID = 0x11;
inline constexpr std::uint8_t fnReadFileRecord = 0x14;
inline constexpr std::uint8_t fnWriteFileRecord = 0x15;
inline constexpr std::uint8_t fnMaskWriteRegister = 0x16;
inline constexpr std::uint8_t fnReadWriteMultipleRegisters = 0x17;

enum TBaudRate : std::uint8_t {
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000,
    brCustom
};

// Bit/s of a standard rate; 0 for brCustom.
std::uint32_t BaudRateValue(TBaudRate rate);

enum TDataBits : std::uint8_t { db7, db8 };
enum TParityScheme : std::uint8_t { psNone, psOdd, psEven };
enum TStopBits : std::uint8_t { sb1, sb2 };
enum TFlowControl : std::uint8_t { fcNone, fcRtsToggle, fcRtsCts, fcDtrDsr };
enum TTransmissionMode : std::uint8_t { tmRTU, tmASCII };
enum TConnectionMode : std::uint8_t { cmClient, cmServer, cmMonitor };
// How the end of an RTU frame is found on receive: by the silent interval, or as soon as the
// length that the frame's first bytes predict has arrived with a good check.
enum TFrameEnd : std::uint8_t { feSilence, fePredicted };
enum TThreadPriority : std::uint8_t {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

// Outcome of a transaction; the order matters: srUnmatchedReply and above mean the queried
// server answered, srUnexpectedReply and below count as a failed attempt.
enum TServerReply : std::uint8_t {
    srNone,
    srInvalidFrame,
    srUnexpectedReply,
    srUnmatchedReply,
    srExceptionReply,
    srNormalReply
};

enum TServerException : std::uint8_t {
    seUnknown,
    seIllegalCommand,
    seIllegalDataAddress,
    seIllegalDataValue,
    seServerFailure,
    seAcknowledge,
    seServerBusy,
    seNegativeAcknowledge,
    seMemoryParityError
};

// Codes 1 to 8 map by ordinal, every other code to seUnknown.
inline TServerException ServerExceptionFromCode(std::uint8_t code) {
    return code >= 1 && code <= 8 ? static_cast<TServerException>(code) : seUnknown;
}

struct TTransactionInfo {
    std::uint32_t ID = 0;
    std::uint8_t Address = 0;
    void* UserData = nullptr;
    std::uint32_t Retries = 0;
    TServerReply Reply = srNone;
    TServerException Exception = seUnknown;
    std::uint8_t ExceptionCode = 0;
};

} // namespace quelnet
