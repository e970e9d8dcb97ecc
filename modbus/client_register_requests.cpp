// The client's register and bit requests (function codes 1 to 6, 15, 16, 22 and 23): their
// checks and request data, and on completion their reply checks and events.
#include "client_reply.h"
#include "modbus_requests.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"

namespace quelnet {
namespace {

// Start, then count, each high byte first. Each completion method reads them back from the query
// with TakeWord in the same order.
void PutRange(TModbusBuffer& query, std::uint16_t start, std::uint16_t count) {
    query.PutWordHiLo(start);
    query.PutWordHiLo(count);
}

// A register read reply: a byte count that announces as many registers as asked for (an odd
// count is rounded down), then the values.
bool TakeRegisters(TModbusBuffer& reply, TRegValues& values) {
    // For example, 10 registers need a byte count of 20. A count of 21 also gives 10 and passes,
    // while 19 gives 9 and fails.
    if (TakeByte(reply) / 2u != values.size()) {
        return false;
    }
    // A byte count larger than the data makes TakeWords run past Size. CheckReply then marks the
    // reply unmatched, and the words read before that stay in values.
    TakeWords(reply, values);
    return true;
}

// The value word of a single coil write: on or off.
constexpr std::uint16_t CoilOn = 0xFF00;

} // namespace

std::uint32_t TModbusClient::ReadCoils(std::uint16_t startBit, std::uint16_t bitCount,
                                       void* userData) {
    CheckConnected();
    // The connection and range checks run before IssueRequest, so one that throws leaves nothing
    // issued. Every request method below keeps this order.
    CheckBitRange(startBit, bitCount, MaxReadBits);
    return IssueRequest(*FConnection, this, fnReadCoils, userData,
                        [&](TModbusBuffer& query) { PutRange(query, startBit, bitCount); });
}

std::uint32_t TModbusClient::ReadDiscreteInputs(std::uint16_t startBit, std::uint16_t bitCount,
                                                void* userData) {
    CheckConnected();
    CheckBitRange(startBit, bitCount, MaxReadBits);
    return IssueRequest(*FConnection, this, fnReadDiscreteInputs, userData,
                        [&](TModbusBuffer& query) { PutRange(query, startBit, bitCount); });
}

std::uint32_t TModbusClient::ReadHoldingRegisters(std::uint16_t startReg, std::uint16_t regCount,
                                                  void* userData) {
    CheckConnected();
    // Register reads are held to MaxReadRegisters, a limit separate from the bit limit.
    CheckRegisterRange(startReg, regCount, MaxReadRegisters);
    return IssueRequest(*FConnection, this, fnReadHoldingRegisters, userData,
                        [&](TModbusBuffer& query) { PutRange(query, startReg, regCount); });
}

std::uint32_t TModbusClient::ReadInputRegisters(std::uint16_t startReg, std::uint16_t regCount,
                                                void* userData) {
    CheckConnected();
    CheckRegisterRange(startReg, regCount, MaxReadRegisters);
    return IssueRequest(*FConnection, this, fnReadInputRegisters, userData,
                        [&](TModbusBuffer& query) { PutRange(query, startReg, regCount); });
}

std::uint32_t TModbusClient::WriteSingleCoil(std::uint16_t bitAddr, bool bitValue, void* userData) {
    CheckConnected();
    return IssueRequest(*FConnection, this, fnWriteSingleCoil, userData, [&](TModbusBuffer& query) {
        // CompleteSingleCoilWrite reads the value word written here back from the query and
        // compares it with CoilOn to give the event's bool.
        PutWriteSingleCoil(query, bitAddr, bitValue);
    });
}

std::uint32_t TModbusClient::WriteSingleRegister(std::uint16_t regAddr, std::uint16_t regValue,
                                                 void* userData) {
    CheckConnected();
    // There is no range check for a single register. The reply must repeat the address and the
    // value.
    return IssueRequest(
        *FConnection, this, fnWriteSingleRegister, userData,
        [&](TModbusBuffer& query) { PutWriteSingleRegister(query, regAddr, regValue); });
}

std::uint32_t TModbusClient::WriteMultipleCoils(std::uint16_t startBit, const TBitValues& bitValues,
                                                void* userData) {
    CheckConnected();
    // The count checked is the vector's size, against the write limit MaxWriteBits.
    CheckBitRange(startBit, bitValues.size(), MaxWriteBits);
    return IssueRequest(
        *FConnection, this, fnWriteMultipleCoils, userData,
        [&](TModbusBuffer& query) { PutWriteMultipleCoils(query, startBit, bitValues); });
}

std::uint32_t TModbusClient::WriteMultipleRegisters(std::uint16_t startReg,
                                                    const TRegValues& regValues, void* userData) {
    CheckConnected();
    // The count checked is the vector's size, against MaxWriteRegisters.
    CheckRegisterRange(startReg, regValues.size(), MaxWriteRegisters);
    return IssueRequest(
        *FConnection, this, fnWriteMultipleRegisters, userData,
        [&](TModbusBuffer& query) { PutWriteMultipleRegisters(query, startReg, regValues); });
}

std::uint32_t TModbusClient::MaskWriteSingleRegister(std::uint16_t regAddr, std::uint16_t andMask,
                                                     std::uint16_t orMask, void* userData) {
    CheckConnected();
    return IssueRequest(*FConnection, this, fnMaskWriteRegister, userData,
                        [&](TModbusBuffer& query) {
                            // Address, AND mask, OR mask, in the order
                            // CompleteSingleRegisterMaskWrite reads them back and expects the
                            // reply to repeat.
                            query.PutWordHiLo(regAddr);
                            query.PutWordHiLo(andMask);
                            query.PutWordHiLo(orMask);
                        });
}

std::uint32_t TModbusClient::ReadWriteMultipleRegisters(std::uint16_t startRegToRead,
                                                        std::uint16_t regCountToRead,
                                                        std::uint16_t startRegToWrite,
                                                        const TRegValues& regValuesToWrite,
                                                        void* userData) {
    CheckConnected();
    CheckRegisterRange(startRegToRead, regCountToRead, MaxReadRegisters);
    // The write half has its own limit, MaxReadWriteWriteRegisters, separate from
    // MaxWriteRegisters.
    CheckRegisterRange(startRegToWrite, regValuesToWrite.size(), MaxReadWriteWriteRegisters);
    return IssueRequest(*FConnection, this, fnReadWriteMultipleRegisters, userData,
                        [&](TModbusBuffer& query) {
                            // CompleteMultipleRegistersReadWrite reads this back as four words,
                            // one skipped byte and the write values, so it depends on this order.
                            PutRange(query, startRegToRead, regCountToRead);
                            // The write part has the layout of a multiple register write.
                            PutWriteMultipleRegisters(query, startRegToWrite, regValuesToWrite);
                        });
}

void TModbusClient::CompleteBitsRead(TModbusTransaction& transaction, std::uint8_t command) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t startBit = TakeWord(query);
    const std::uint16_t bitCount = TakeWord(query);
    // All false to start. They are replaced only when the reply's byte count matches.
    TBitValues bitValues(bitCount, false);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // The byte count must be the bits rounded up to whole bytes. For example, 10 bits need
        // (10+7)/8 = 2 bytes, and 17 bits need 3.
        if (TakeByte(reply) != (bitCount + 7u) / 8u) {
            return false;
        }
        bitValues = GetPackedBits(reply, bitCount);
        return true;
    });
    // Only fnReadCoils goes to the coils event. Every other command goes to the discrete inputs
    // event.
    if (command == fnReadCoils) {
        DoCoilsRead(transaction.Info, startBit, bitCount, bitValues);
    } else {
        DoDiscreteInputsRead(transaction.Info, startBit, bitCount, bitValues);
    }
}

void TModbusClient::CompleteRegistersRead(TModbusTransaction& transaction, std::uint8_t command) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t startReg = TakeWord(query);
    const std::uint16_t regCount = TakeWord(query);
    // Zeros to start, so an unmatched reply reports regCount zero values apart from any words read
    // before the failure.
    TRegValues regValues(regCount, 0);
    CheckReply(FConnection->Codec(), transaction,
               [&](TModbusBuffer& reply) { return TakeRegisters(reply, regValues); });
    if (command == fnReadHoldingRegisters) {
        DoHoldingRegistersRead(transaction.Info, startReg, regCount, regValues);
    } else {
        DoInputRegistersRead(transaction.Info, startReg, regCount, regValues);
    }
}

void TModbusClient::CompleteSingleCoilWrite(TModbusTransaction& transaction) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t bitAddr = TakeWord(query);
    // The raw word is kept, not a bool, so the reply can be compared with it word for word.
    const std::uint16_t valueWord = TakeWord(query);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // The && stops at the first mismatch, so the second word is read only after the address
        // matched.
        return TakeWord(reply) == bitAddr && TakeWord(reply) == valueWord;
    });
    // Any value word other than CoilOn is reported as off.
    DoSingleCoilWrite(transaction.Info, bitAddr, valueWord == CoilOn);
}

void TModbusClient::CompleteSingleRegisterWrite(TModbusTransaction& transaction) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t regAddr = TakeWord(query);
    const std::uint16_t regValue = TakeWord(query);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        return TakeWord(reply) == regAddr && TakeWord(reply) == regValue;
    });
    DoSingleRegisterWrite(transaction.Info, regAddr, regValue);
}

void TModbusClient::CompleteMultipleCoilsWrite(TModbusTransaction& transaction) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t startBit = TakeWord(query);
    const std::uint16_t bitCount = TakeWord(query);
    // Skips the byte count. The values come from the query, because the reply repeats only the
    // start and the count.
    TakeByte(query);
    const TBitValues bitValues = GetPackedBits(query, bitCount);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // The reply confirms only the start and the count, not the values.
        return TakeWord(reply) == startBit && TakeWord(reply) == bitCount;
    });
    DoMultipleCoilsWrite(transaction.Info, startBit, bitCount, bitValues);
}

void TModbusClient::CompleteMultipleRegistersWrite(TModbusTransaction& transaction) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t startReg = TakeWord(query);
    const std::uint16_t regCount = TakeWord(query);
    // Skips the byte count. The values come back from the query's words.
    TakeByte(query);
    TRegValues regValues(regCount);
    TakeWords(query, regValues);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // Like the coil write, the reply confirms only the start and the count.
        return TakeWord(reply) == startReg && TakeWord(reply) == regCount;
    });
    DoMultipleRegistersWrite(transaction.Info, startReg, regCount, regValues);
}

void TModbusClient::CompleteSingleRegisterMaskWrite(TModbusTransaction& transaction) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t regAddr = TakeWord(query);
    const std::uint16_t andMask = TakeWord(query);
    const std::uint16_t orMask = TakeWord(query);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // All three words must come back. The && stops at the first that differs.
        return TakeWord(reply) == regAddr && TakeWord(reply) == andMask &&
               TakeWord(reply) == orMask;
    });
    DoSingleRegisterMaskWrite(transaction.Info, regAddr, andMask, orMask);
}

void TModbusClient::CompleteMultipleRegistersReadWrite(TModbusTransaction& transaction) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t startRegToRead = TakeWord(query);
    const std::uint16_t regCountToRead = TakeWord(query);
    const std::uint16_t startRegToWrite = TakeWord(query);
    const std::uint16_t regCountToWrite = TakeWord(query);
    // Skips the write byte count. The write values come from the query, and the read values come
    // from the reply.
    TakeByte(query);
    TRegValues regValuesToWrite(regCountToWrite);
    TakeWords(query, regValuesToWrite);
    TRegValues regValuesToRead(regCountToRead, 0);
    // The reply carries only the read registers, so it is checked like a plain register read.
    CheckReply(FConnection->Codec(), transaction,
               [&](TModbusBuffer& reply) { return TakeRegisters(reply, regValuesToRead); });
    DoMultipleRegistersReadWrite(transaction.Info, startRegToRead, regCountToRead, regValuesToRead,
                                 startRegToWrite, regCountToWrite, regValuesToWrite);
}

} // namespace quelnet
