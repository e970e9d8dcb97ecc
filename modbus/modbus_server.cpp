/*
 * Implements a Modbus server that answers queries on its linked connection by asking the
 * application through event handlers. ProcessTransaction marks the transaction as active for the
 * duration of one call. It rejects function codes it does not handle, or that the accept handler
 * does not accept, and dispatches the rest to per-function handlers. Those handlers build either a
 * normal reply (begun with BeginNormalReply, finished with EndNormalReply) or an exception reply
 * in the transaction's reply buffer. Query, Reply and Broadcast dereference the active
 * transaction, so they may only be used during processing.
 */
#include "quelnet/modbus_server.h"

#include "modbus_requests.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_transaction.h"
#include "quelnet/quelnet_error.h"

namespace quelnet {

TModbusServer::TModbusServer(TComponent* owner) : TComponent(owner) {}

TModbusServer::~TModbusServer() {
    Destroying();
    // Unregisters from the connection and drops the free notification, so the connection keeps no
    // pointer to this server.
    SetConnection(nullptr);
}

void TModbusServer::SetAddress(std::uint8_t value) {
    if (value == FAddress) {
        return;
    }
    // The range check runs only when the value differs; SetAddress(248) throws with the bounds 1
    // and 247.
    if (value == 0 || value > 247) {
        throw EQuelnetError(msg::ValueRange, 1, 247);
    }
    FAddress = value;
}

void TModbusServer::SetConnection(TModbusConnection* value) {
    if (value == FConnection) {
        return;
    }
    // The old connection is detached before the new one is attached, so the server is never
    // registered with two connections at once.
    if (FConnection != nullptr) {
        FConnection->UnregisterServer(this);
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = value;
    if (FConnection != nullptr) {
        FConnection->RegisterServer(this);
        // Asks the connection to notify this component when it is freed, so that Notification can
        // clear the pointer.
        FConnection->FreeNotification(this);
    }
}

void TModbusServer::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FConnection) {
        // The connection is being destroyed, so the pointer is cleared without unregistering from
        // it.
        FConnection = nullptr;
    }
}

void TModbusServer::CheckConnected() const {
    // The connection must be linked and active, and neither loading nor in design mode.
    if (FConnection == nullptr || !FConnection->Active() || FConnection->IsLoading() ||
        FConnection->IsDesigning()) {
        throw EQuelnetError(msg::NoActiveConnection);
    }
}

void TModbusServer::CheckActiveTransaction() const {
    if (FActiveTransaction == nullptr) {
        throw EQuelnetError(msg::NoActiveTransaction);
    }
}

void TModbusServer::ProcessTransaction(TModbusTransaction& transaction) {
    CheckConnected();
    // Processing ends also when an exception leaves.
    struct TActiveScope {
        TModbusTransaction*& active;
        ~TActiveScope() { active = nullptr; }
    };
    FActiveTransaction = &transaction;
    // The scope's destructor resets FActiveTransaction on any exit, including a return from a
    // refusal or an exception thrown by a handler.
    const TActiveScope scope{FActiveTransaction};
    FCommand = FConnection->GetCommandCode(transaction.QueryBuffer());
    switch (FCommand) {
    case fnReadCoils:
    case fnReadDiscreteInputs:
    case fnReadHoldingRegisters:
    case fnReadInputRegisters:
    case fnWriteSingleCoil:
    case fnWriteSingleRegister:
    case fnWriteMultipleCoils:
    case fnWriteMultipleRegisters:
        break;
    default:
        // Unsupported function codes get an illegal-command exception reply, except on a
        // broadcast, where no reply is built.
        Refuse(seIllegalCommand, true);
        return;
    }
    // Without an accept handler, accept stays false and every command is refused.
    if (!DoAcceptCommand(FCommand)) {
        Refuse(seIllegalCommand, true);
        return;
    }
    switch (FCommand) {
    case fnReadCoils:
    case fnReadDiscreteInputs:
        ReadBits(FCommand == fnReadCoils);
        break;
    case fnReadHoldingRegisters:
    case fnReadInputRegisters:
        ReadRegisters(FCommand == fnReadHoldingRegisters);
        break;
    case fnWriteSingleCoil:
        WriteSingleCoil();
        break;
    case fnWriteSingleRegister:
        WriteSingleRegister();
        break;
    case fnWriteMultipleCoils:
        WriteMultipleCoils();
        break;
    // The first switch leaves only write-multiple-registers for this branch.
    default:
        WriteMultipleRegisters();
        break;
    }
}

void TModbusServer::EmitExceptionReply(TServerException exception) {
    CheckActiveTransaction();
    if (FActiveTransaction == nullptr) {
        throw EQuelnetError(msg::ServerTransactionAssertion);
    }
    if (FConnection == nullptr) {
        throw EQuelnetError(msg::ServerConnectionAssertion);
    }
    BuildExceptionReply(static_cast<std::uint8_t>(exception));
}

TModbusConnection& TModbusServer::LinkedConnection() const {
    // A handler may have unlinked the server while its query is processed.
    if (FConnection == nullptr) {
        throw EQuelnetError(msg::NoActiveConnection);
    }
    return *FConnection;
}

TModbusBuffer& TModbusServer::Query() const {
    return FActiveTransaction->QueryBuffer();
}

TModbusBuffer& TModbusServer::Reply() const {
    return FActiveTransaction->ReplyBuffer();
}

bool TModbusServer::Broadcast() const {
    // Address 0 is the broadcast address set by NewRequest when no client is given.
    return FActiveTransaction->Info.Address == 0;
}

bool TModbusServer::QueryHas(int offset, int size) const {
    // The error check at the end of the query is excluded. With a 10-byte query and a 2-byte
    // check, QueryHas(6, 2) is true and QueryHas(7, 2) is false.
    return offset + size <= Query().Size() - LinkedConnection().ErrorCheckSize();
}

std::uint16_t TModbusServer::QueryWord(int offset) const {
    // The cursor is positioned explicitly, so words can be read in any order.
    Query().SetPosition(offset);
    return Query().GetWordHiLo();
}

void TModbusServer::Refuse(TServerException exception, bool quietOnBroadcast) {
    if (!(quietOnBroadcast && Broadcast())) {
        BuildExceptionReply(static_cast<std::uint8_t>(exception));
    }
}

void TModbusServer::BuildExceptionReply(std::uint8_t exceptionCode) {
    TModbusConnection& connection = LinkedConnection();
    TModbusBuffer& reply = Reply();
    // Clears the reply first, so any partly built normal reply is discarded.
    reply.SetSize(0);
    connection.EmitHeader(*this, reply);
    // The high bit marks an exception reply: function 0x03 becomes 0x83.
    reply.PutByte(static_cast<std::uint8_t>(FCommand | 0x80));
    reply.PutByte(exceptionCode);
    connection.EmitErrorCheck(reply);
    // The handler is told after the reply is complete, receiving the code both as the enumeration
    // and as the raw byte.
    DoCommandHandlerException(FCommand, static_cast<TServerException>(exceptionCode),
                              exceptionCode);
}

bool TModbusServer::BeginNormalReply() {
    TModbusBuffer& reply = Reply();
    // A non-empty reply, for example an exception reply already built, makes this return false so
    // the caller does not build a second reply.
    if (reply.Size() != 0) {
        return false;
    }
    LinkedConnection().EmitHeader(*this, reply);
    reply.PutByte(FCommand);
    return true;
}

void TModbusServer::EndNormalReply() {
    LinkedConnection().EmitErrorCheck(Reply());
}

bool TModbusServer::DoAcceptCommand(std::uint8_t command) {
    bool accept = false;
    OnAcceptCommand(*this, command, accept);
    return accept;
}

bool TModbusServer::DoCanReadCoil(std::uint16_t bitAddr) {
    // Every Can handler below starts from a denial (false, or iwsIllegalAddress), so an item is
    // refused when no handler is assigned.
    bool allow = false;
    OnCanReadCoil(*this, bitAddr, allow);
    return allow;
}

bool TModbusServer::DoCanReadDiscreteInput(std::uint16_t bitAddr) {
    bool allow = false;
    OnCanReadDiscreteInput(*this, bitAddr, allow);
    return allow;
}

bool TModbusServer::DoCanReadHoldingRegister(std::uint16_t regAddr) {
    bool allow = false;
    OnCanReadHoldingRegister(*this, regAddr, allow);
    return allow;
}

bool TModbusServer::DoCanReadInputRegister(std::uint16_t regAddr) {
    bool allow = false;
    OnCanReadInputRegister(*this, regAddr, allow);
    return allow;
}

TItemWriteStatus TModbusServer::DoCanWriteCoil(std::uint16_t bitAddr, bool bitValue) {
    TItemWriteStatus status = iwsIllegalAddress;
    OnCanWriteCoil(*this, bitAddr, bitValue, status);
    return status;
}

TItemWriteStatus TModbusServer::DoCanWriteHoldingRegister(std::uint16_t regAddr,
                                                          std::uint16_t regValue) {
    TItemWriteStatus status = iwsIllegalAddress;
    OnCanWriteHoldingRegister(*this, regAddr, regValue, status);
    return status;
}

void TModbusServer::DoCommandHandlerException(std::uint8_t command, TServerException exception,
                                              std::uint8_t exceptionCode) {
    OnCommandHandlerException(*this, command, exception, exceptionCode);
}

bool TModbusServer::DoGetCoilValue(std::uint16_t bitAddr) {
    // The Get handlers start from false or 0; that value is returned when no handler sets one.
    bool value = false;
    OnGetCoilValue(*this, bitAddr, value);
    return value;
}

bool TModbusServer::DoGetDiscreteInputValue(std::uint16_t bitAddr) {
    bool value = false;
    OnGetDiscreteInputValue(*this, bitAddr, value);
    return value;
}

std::uint16_t TModbusServer::DoGetHoldingRegisterValue(std::uint16_t regAddr) {
    std::uint16_t value = 0;
    OnGetHoldingRegisterValue(*this, regAddr, value);
    return value;
}

std::uint16_t TModbusServer::DoGetInputRegisterValue(std::uint16_t regAddr) {
    std::uint16_t value = 0;
    OnGetInputRegisterValue(*this, regAddr, value);
    return value;
}

void TModbusServer::DoSetCoilValue(std::uint16_t bitAddr, bool bitValue) {
    OnSetCoilValue(*this, bitAddr, bitValue);
}

void TModbusServer::DoSetHoldingRegisterValue(std::uint16_t regAddr, std::uint16_t regValue) {
    OnSetHoldingRegisterValue(*this, regAddr, regValue);
}

} // namespace quelnet
