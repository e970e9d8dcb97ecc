// The connection's own writes to every server on the line (address 0).
#include "modbus_requests.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_transaction.h"

namespace quelnet {

// Passes a null where the client would go, so the query is built from putData alone. The result is
// whatever IssueRequest returns.
std::uint32_t
TModbusConnection::EnqueueBroadcast(std::uint8_t function, void* userData,
                                    const std::function<void(TModbusBuffer&)>& putData) {
    return IssueRequest(*this, nullptr, function, userData, putData);
}

std::uint32_t TModbusConnection::WriteSingleCoil(std::uint16_t bitAddr, bool bitValue,
                                                 void* userData) {
    // Checked before anything is built, so an inactive connection queues nothing.
    CheckActive();
    // The lambda holds references to this call's arguments, and those references are valid only
    // while this call runs.
    return EnqueueBroadcast(fnWriteSingleCoil, userData, [&](TModbusBuffer& query) {
        PutWriteSingleCoil(query, bitAddr, bitValue);
    });
}

std::uint32_t TModbusConnection::WriteSingleRegister(std::uint16_t regAddr, std::uint16_t regValue,
                                                     void* userData) {
    CheckActive();
    return EnqueueBroadcast(fnWriteSingleRegister, userData, [&](TModbusBuffer& query) {
        PutWriteSingleRegister(query, regAddr, regValue);
    });
}

std::uint32_t TModbusConnection::WriteMultipleCoils(std::uint16_t startBit,
                                                    const TBitValues& bitValues, void* userData) {
    CheckActive();
    // The start bit and the count are checked against MaxWriteBits before the request is handed
    // on. The same order holds for registers below, with MaxWriteRegisters.
    CheckBitRange(startBit, bitValues.size(), MaxWriteBits);
    return EnqueueBroadcast(fnWriteMultipleCoils, userData, [&](TModbusBuffer& query) {
        PutWriteMultipleCoils(query, startBit, bitValues);
    });
}

std::uint32_t TModbusConnection::WriteMultipleRegisters(std::uint16_t startReg,
                                                        const TRegValues& regValues,
                                                        void* userData) {
    CheckActive();
    CheckRegisterRange(startReg, regValues.size(), MaxWriteRegisters);
    return EnqueueBroadcast(fnWriteMultipleRegisters, userData, [&](TModbusBuffer& query) {
        PutWriteMultipleRegisters(query, startReg, regValues);
    });
}

} // namespace quelnet
