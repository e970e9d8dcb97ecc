#pragma once
// Checks and query data shared by the request builders of the client and of the connection's
// broadcast writes, the one way a request becomes a queued transaction, and the bit packing of
// coil values.

#include "modbus_buffer.h"
#include "modbus_transaction.h"
#include "modbus_types.h"

#include <cstdint>
#include <memory>

namespace quelnet {

class TModbusConnection;

// The largest protocol data unit: function code and request or reply data.
inline constexpr int MaxPduSize = 253;
inline constexpr int MaxReadBits = 2008;
inline constexpr int MaxReadRegisters = 125;
inline constexpr int MaxWriteBits = 1976;
inline constexpr int MaxWriteRegisters = 123;
inline constexpr int MaxReadWriteWriteRegisters = 121;

// Raise the engine's count and start-address errors.
void CheckBitRange(std::uint16_t start, std::size_t count, int maxCount);
void CheckRegisterRange(std::uint16_t start, std::size_t count, int maxCount);

// Value i goes to bit i mod 8 of byte i div 8; the rest of the last byte is 0.
void PutPackedBits(TModbusBuffer& buffer, const TBitValues& values);
// Reads `count` packed bits at the cursor, stepping over each byte.
TBitValues GetPackedBits(TModbusBuffer& buffer, std::size_t count);

// Query data after the function code.
void PutWriteSingleCoil(TModbusBuffer& buffer, std::uint16_t bitAddr, bool bitValue);
void PutWriteSingleRegister(TModbusBuffer& buffer, std::uint16_t regAddr, std::uint16_t regValue);
void PutWriteMultipleCoils(TModbusBuffer& buffer, std::uint16_t startBit, const TBitValues& values);
void PutWriteMultipleRegisters(TModbusBuffer& buffer, std::uint16_t startReg,
                               const TRegValues& values);

// The steps every request takes after its checks: a transaction for the client's server (no
// client: address 0, every server) with a fresh identifier, the address byte and function code,
// the request data written by putData into the query, the error check; then it is queued with
// the client as originator and its identifier returned. On an error the transaction is freed
// and the identifier is not reused.
std::unique_ptr<TModbusTransaction> NewRequest(TModbusConnection& connection,
                                               const TModbusClient* client, std::uint8_t function,
                                               void* userData);
std::uint32_t EnqueueRequest(TModbusConnection& connection,
                             std::unique_ptr<TModbusTransaction> transaction,
                             TModbusClient* client);
template <typename PutData>
std::uint32_t IssueRequest(TModbusConnection& connection, TModbusClient* client,
                           std::uint8_t function, void* userData, PutData&& putData) {
    std::unique_ptr<TModbusTransaction> transaction =
        NewRequest(connection, client, function, userData);
    putData(transaction->QueryBuffer());
    return EnqueueRequest(connection, std::move(transaction), client);
}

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

} // namespace quelnet
