/*
 * Implements the shared request helpers: range checks that raise engine errors, coil bit packing
 * in both directions, the data layouts of the write queries, and the two halves of building a
 * transaction. NewRequest must run first: it writes the header and function code. The caller's
 * data follows, and EnqueueRequest then appends the error check and hands ownership to the
 * connection. IssueRequest in the header chains these three steps in that order.
 */
#include "modbus_requests.h"

#include "quelnet/modbus_connection.h"
#include "quelnet/quelnet_error.h"

namespace quelnet {
namespace {

void CheckRange(std::uint16_t start, std::size_t count, int maxCount, const char* countMessage,
                const char* startMessage) {
    // A count of zero is rejected as well as one above maxCount. Both raise the count error with
    // maxCount as its argument.
    if (count == 0 || count > static_cast<std::size_t>(maxCount)) {
        throw EQuelnetError(countMessage, maxCount);
    }
    // With start 65530 and count 7 the last address would be 65536, so the start is rejected.
    if (start + count - 1 > 0xFFFF) {
        throw EQuelnetError(startMessage, start);
    }
}

} // namespace

void CheckBitRange(std::uint16_t start, std::size_t count, int maxCount) {
    CheckRange(start, count, maxCount, msg::DiscreteCount, msg::DiscreteStart);
}

void CheckRegisterRange(std::uint16_t start, std::size_t count, int maxCount) {
    CheckRange(start, count, maxCount, msg::RegisterCount, msg::RegisterStart);
}

void PutPackedBits(TModbusBuffer& buffer, const TBitValues& values) {
    for (std::size_t first = 0; first < values.size(); first += 8) {
        std::uint8_t byte = 0;
        for (std::size_t bit = 0; bit < 8 && first + bit < values.size(); ++bit) {
            if (values[first + bit]) {
                // For values 1,0,1,1,0,0,0,0,1 the first byte is 0x0D (bits 0, 2, 3) and the
                // second is 0x01.
                byte |= static_cast<std::uint8_t>(1u << bit);
            }
        }
        buffer.PutByte(byte);
    }
}

TBitValues GetPackedBits(TModbusBuffer& buffer, std::size_t count) {
    TBitValues values(count, false);
    for (std::size_t first = 0; first < count; first += 8) {
        const std::uint8_t byte = buffer.GetByte();
        // Each byte is read and then the cursor is moved on explicitly with Seek(smNextByte)
        // before the next byte is read.
        buffer.Seek(smNextByte);
        for (std::size_t bit = 0; bit < 8 && first + bit < count; ++bit) {
            values[first + bit] = (byte >> bit & 1) != 0;
        }
    }
    return values;
}

void PutWriteSingleCoil(TModbusBuffer& buffer, std::uint16_t bitAddr, bool bitValue) {
    buffer.PutWordHiLo(bitAddr);
    // The Modbus single-coil encoding: 0xFF00 for on, 0x0000 for off.
    buffer.PutWordHiLo(bitValue ? 0xFF00 : 0x0000);
}

void PutWriteSingleRegister(TModbusBuffer& buffer, std::uint16_t regAddr, std::uint16_t regValue) {
    buffer.PutWordHiLo(regAddr);
    buffer.PutWordHiLo(regValue);
}

void PutWriteMultipleCoils(TModbusBuffer& buffer, std::uint16_t startBit,
                           const TBitValues& values) {
    buffer.PutWordHiLo(startBit);
    buffer.PutWordHiLo(static_cast<std::uint16_t>(values.size()));
    // The byte count is rounded up: 10 coils need 2 bytes.
    buffer.PutByte(static_cast<std::uint8_t>((values.size() + 7) / 8));
    PutPackedBits(buffer, values);
}

void PutWriteMultipleRegisters(TModbusBuffer& buffer, std::uint16_t startReg,
                               const TRegValues& values) {
    buffer.PutWordHiLo(startReg);
    buffer.PutWordHiLo(static_cast<std::uint16_t>(values.size()));
    // Two bytes per register; at the limit of 123 registers this is 246, which fits the byte.
    buffer.PutByte(static_cast<std::uint8_t>(2 * values.size()));
    for (const std::uint16_t value : values) {
        buffer.PutWordHiLo(value);
    }
}

std::unique_ptr<TModbusTransaction> NewRequest(TModbusConnection& connection,
                                               const TModbusClient* client, std::uint8_t function,
                                               void* userData) {
    auto transaction = std::make_unique<TModbusTransaction>(connection.MaxFrameSize());
    TTransactionInfo& info = transaction->Info;
    // Resets the info before filling it, so no field keeps a value from a default-constructed or
    // earlier state.
    info = TTransactionInfo{};
    info.ID = connection.GetNextUniqueID();
    TModbusBuffer& query = transaction->QueryBuffer();
    connection.EmitHeader(client, query);
    // The address is read back from the header just emitted. Without a client this is address 0
    // (broadcast), which TModbusServer::Broadcast tests on the server side.
    info.Address = TModbusConnection::GetFrameAddress(query);
    info.UserData = userData;
    // Moves to the end of the header so the function code is appended after it.
    query.Seek(smBufEnd);
    query.PutByte(function);
    return transaction;
}

std::uint32_t EnqueueRequest(TModbusConnection& connection,
                             std::unique_ptr<TModbusTransaction> transaction,
                             TModbusClient* client) {
    // The error check covers everything written so far, so it must be appended after all request
    // data.
    connection.EmitErrorCheck(transaction->QueryBuffer());
    // The identifier is read before the transaction is moved into the queue, because ownership
    // passes to the connection.
    const std::uint32_t id = transaction->Info.ID;
    connection.EnqueueTransaction(std::move(transaction), client);
    return id;
}

} // namespace quelnet
