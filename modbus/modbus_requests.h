#pragma once
// Checks and query data shared by the request builders of the client and of the connection's
// broadcast writes, the one way a request becomes a queued transaction, and the bit packing of
// coil values.

#include "quelnet/modbus_buffer.h"
#include "quelnet/modbus_transaction.h"
#include "quelnet/modbus_types.h"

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

} // namespace quelnet
