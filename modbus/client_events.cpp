// The client's event dispatchers: each raises its event, which does nothing while no handler is
// assigned, with the client as sender; a derived client overrides them to intercept its events.
#include "quelnet/modbus_client.h"

namespace quelnet {

// Raised by CompleteBitsRead when the command is fnReadCoils. bitValues starts as bitCount false
// entries and is replaced only when the reply's byte count matches.
void TModbusClient::DoCoilsRead(const TTransactionInfo& info, std::uint16_t startBit,
                                std::uint16_t bitCount, const TBitValues& bitValues) {
    OnCoilsRead(*this, info, startBit, bitCount, bitValues);
}

// Carries only the sender, so a handler learns which client passed the limit, not which
// transaction did.
void TModbusClient::DoConsecutiveTimeoutLimitExceed() {
    OnConsecutiveTimeoutLimitExceed(*this);
}

// Passes the whole transaction, not const, so a handler can read the query and reply buffers
// itself.
void TModbusClient::DoCustomTransactionComplete(TModbusTransaction& transaction,
                                                std::uint8_t command) {
    OnCustomTransactionComplete(*this, transaction, command);
}

// result is 0 for echo actions and for unmatched replies. Only a matched non-echo reply carries a
// value.
void TModbusClient::DoDiagnostics(const TTransactionInfo& info, TDiagnosticAction action,
                                  std::uint16_t result) {
    OnDiagnostics(*this, info, action, result);
}

// Raised by CompleteBitsRead for every command other than fnReadCoils.
void TModbusClient::DoDiscreteInputsRead(const TTransactionInfo& info, std::uint16_t startBit,
                                         std::uint16_t bitCount, const TBitValues& bitValues) {
    OnDiscreteInputsRead(*this, info, startBit, bitCount, bitValues);
}

// From CompleteExceptionStatusRead, statusValues starts as eight false entries and is replaced
// only on a normal reply.
void TModbusClient::DoExceptionStatusRead(const TTransactionInfo& info,
                                          const TExceptionStatusValues& statusValues) {
    OnExceptionStatusRead(*this, info, statusValues);
}

// The records are rebuilt from the query, so they list what was asked for. Values read from the
// reply before a mismatch stay in place.
void TModbusClient::DoFileRecordRead(const TTransactionInfo& info,
                                     const TModbusFileRecordList& fileRecList) {
    OnFileRecordRead(*this, info, fileRecList);
}

// Records and values both come from the query. The reply is only compared with it as a whole
// frame.
void TModbusClient::DoFileRecordWrite(const TTransactionInfo& info,
                                      const TModbusFileRecordList& fileRecList) {
    OnFileRecordWrite(*this, info, fileRecList);
}

// Raised by CompleteRegistersRead when the command is fnReadHoldingRegisters. regValues stays zero
// unless the reply matched.
void TModbusClient::DoHoldingRegistersRead(const TTransactionInfo& info, std::uint16_t startReg,
                                           std::uint16_t regCount, const TRegValues& regValues) {
    OnHoldingRegistersRead(*this, info, startReg, regCount, regValues);
}

// Raised by CompleteRegistersRead for every command other than fnReadHoldingRegisters.
void TModbusClient::DoInputRegistersRead(const TTransactionInfo& info, std::uint16_t startReg,
                                         std::uint16_t regCount, const TRegValues& regValues) {
    OnInputRegistersRead(*this, info, startReg, regCount, regValues);
}

// bitValues are the values that were sent, read back from the query. The reply confirms only the
// start and the count.
void TModbusClient::DoMultipleCoilsWrite(const TTransactionInfo& info, std::uint16_t startBit,
                                         std::uint16_t bitCount, const TBitValues& bitValues) {
    OnMultipleCoilsWrite(*this, info, startBit, bitCount, bitValues);
}

void TModbusClient::DoMultipleRegistersReadWrite(
    const TTransactionInfo& info, std::uint16_t startRegToRead, std::uint16_t regCountToRead,
    const TRegValues& regValuesToRead, std::uint16_t startRegToWrite, std::uint16_t regCountToWrite,
    const TRegValues& regValuesToWrite) {
    // The read half comes from the reply and the write half from the query.
    OnMultipleRegistersReadWrite(*this, info, startRegToRead, regCountToRead, regValuesToRead,
                                 startRegToWrite, regCountToWrite, regValuesToWrite);
}

void TModbusClient::DoMultipleRegistersWrite(const TTransactionInfo& info, std::uint16_t startReg,
                                             std::uint16_t regCount, const TRegValues& regValues) {
    // regValues are the values sent, read back from the query.
    OnMultipleRegistersWrite(*this, info, startReg, regCount, regValues);
}

void TModbusClient::DoServerIdentificationReport(const TTransactionInfo& info, std::int32_t count,
                                                 const TServerIdentificationData& data) {
    // count equals data's size, and it is 0 unless the reply was normal.
    OnServerIdentificationReport(*this, info, count, data);
}

void TModbusClient::DoSingleCoilWrite(const TTransactionInfo& info, std::uint16_t bitAddr,
                                      bool bitValue) {
    // bitValue is true only when the query's value word was CoilOn.
    OnSingleCoilWrite(*this, info, bitAddr, bitValue);
}

void TModbusClient::DoSingleRegisterMaskWrite(const TTransactionInfo& info, std::uint16_t regAddr,
                                              std::uint16_t andMask, std::uint16_t orMask) {
    // All three words are the ones sent. The reply only had to repeat them.
    OnSingleRegisterMaskWrite(*this, info, regAddr, andMask, orMask);
}

void TModbusClient::DoSingleRegisterWrite(const TTransactionInfo& info, std::uint16_t regAddr,
                                          std::uint16_t regValue) {
    // regAddr and regValue come from the query.
    OnSingleRegisterWrite(*this, info, regAddr, regValue);
}

void TModbusClient::DoTransactionProcessed(const TTransactionInfo& info, std::uint8_t command,
                                           bool custom) {
    // Carries the command code and the custom flag, so one handler can follow transactions of
    // every kind.
    OnTransactionProcessed(*this, info, command, custom);
}

void TModbusClient::DoTranslateExceptionCode(std::uint8_t exceptionCode, std::string& description) {
    // description is passed by reference, so a handler can write the text for exceptionCode into
    // it.
    OnTranslateExceptionCode(*this, exceptionCode, description);
}

} // namespace quelnet
