/*
 * Implements the client's binding to a connection and the completion of its transactions.
 * SetConnection registers the client with the connection and asks to be told when it goes away, so
 * that a destroyed connection clears the pointer. DoneTransaction runs on the main thread with a
 * finished transaction. It reads the function code from the query and routes the transaction to
 * the completion step for a standard command, or to the custom path. It then raises the processed
 * event and updates the count of consecutive timeouts.
 */
#include "quelnet/modbus_client.h"

#include "modbus_requests.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_transaction.h"
#include "quelnet/quelnet_error.h"

#include <iterator>

namespace quelnet {

TModbusClient::TModbusClient(TComponent* owner) : TComponent(owner) {}

TModbusClient::~TModbusClient() {
    // Destroying is marked before unbinding. The connection checks IsDestroying, so no more
    // answers reach this client.
    Destroying();
    SetConnection(nullptr);
}

void TModbusClient::SetConnection(TModbusConnection* value) {
    if (value == FConnection) {
        return;
    }
    if (FConnection != nullptr) {
        // Unregistering drops the client's registration number, so answers still in flight for it
        // are later refused.
        FConnection->UnregisterClient(this);
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = value;
    if (FConnection != nullptr) {
        FConnection->RegisterClient(this);
        FConnection->FreeNotification(this);
    }
}

void TModbusClient::SetServerAddress(std::uint8_t value) {
    if (value == FServerAddress) {
        return;
    }
    if (FConnection != nullptr) {
        FConnection->DiscardPendingTransactions(this);
    }
    FServerAddress = value;
}

void TModbusClient::SetMaxConsecutiveTimeouts(std::int32_t value) {
    // Values below -1 become -1, which turns supervision off. Any change to the limit restarts the
    // count.
    if (value < -1) {
        value = -1;
    }
    if (value != FMaxConsecutiveTimeouts) {
        FMaxConsecutiveTimeouts = value;
        FConsecutiveTimeoutCount = 0;
    }
}

void TModbusClient::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // A connection that is being destroyed sends this notice. Forgetting it here keeps later calls
    // from reaching the freed object.
    if (operation == opRemove && component == FConnection) {
        FConnection = nullptr;
    }
}

bool TModbusClient::ConnectionUsable() const {
    // A connection that is loading or at design time counts as unusable even when Active.
    return FConnection != nullptr && FConnection->Active() && !FConnection->IsLoading() &&
           !FConnection->IsDesigning();
}

void TModbusClient::CheckConnected() const {
    if (!ConnectionUsable()) {
        throw EQuelnetError(msg::NoActiveConnection);
    }
}

void TModbusClient::CheckDisconnected() const {
    if (ConnectionUsable()) {
        throw EQuelnetError(msg::ClientMustBeDisconnected);
    }
}

std::string TModbusClient::ExceptionCodeToStr(std::uint8_t exceptionCode) {
    // Codes past the table fall back to entry 0, so code 11 gives "Unknown exception code" before
    // the handler may replace the text.
    const std::size_t index =
        exceptionCode < std::size(msg::ExceptionCodeTexts) ? exceptionCode : 0;
    std::string description = msg::ExceptionCodeTexts[index];
    DoTranslateExceptionCode(exceptionCode, description);
    return description;
}

void TModbusClient::DoneTransaction(TModbusTransaction& transaction) {
    // This throws unless the connection is still usable, and then no completion event runs.
    CheckConnected();
    const std::uint8_t command = FConnection->GetCommandCode(transaction.QueryBuffer());
    // A custom transaction skips the function-code switch, whatever its code.
    if (transaction.Custom) {
        CompleteCustomTransaction(transaction, command);
    } else {
        switch (command) {
        case fnReadCoils:
        case fnReadDiscreteInputs:
            CompleteBitsRead(transaction, command);
            break;
        case fnReadHoldingRegisters:
        case fnReadInputRegisters:
            CompleteRegistersRead(transaction, command);
            break;
        case fnWriteSingleCoil:
            CompleteSingleCoilWrite(transaction);
            break;
        case fnWriteSingleRegister:
            CompleteSingleRegisterWrite(transaction);
            break;
        case fnReadExceptionStatus:
            CompleteExceptionStatusRead(transaction);
            break;
        case fnDiagnostics:
            CompleteDiagnostics(transaction);
            break;
        case fnWriteMultipleCoils:
            CompleteMultipleCoilsWrite(transaction);
            break;
        case fnWriteMultipleRegisters:
            CompleteMultipleRegistersWrite(transaction);
            break;
        case fnReportServerID:
            CompleteServerIdentificationReport(transaction);
            break;
        case fnReadFileRecord:
            CompleteFileRecordRead(transaction);
            break;
        case fnWriteFileRecord:
            CompleteFileRecordWrite(transaction);
            break;
        case fnMaskWriteRegister:
            CompleteSingleRegisterMaskWrite(transaction);
            break;
        case fnReadWriteMultipleRegisters:
            CompleteMultipleRegistersReadWrite(transaction);
            break;
        default:
            break; // a function code without an event of its own
        }
    }
    // This event is raised for every transaction, custom or not and whatever its function code,
    // after that transaction's own completion step.
    DoTransactionProcessed(transaction.Info, command, transaction.Custom);
    SuperviseTimeouts(transaction.Info);
}

// Counts failed attempts, not failed transactions, and forgets them once the server answers.
void TModbusClient::SuperviseTimeouts(const TTransactionInfo& info) {
    // A limit of -1 turns supervision off.
    if (FMaxConsecutiveTimeouts < 0) {
        return;
    }
    // Any reply at or above srUnmatchedReply counts as the server answering and resets the count.
    if (info.Reply >= srUnmatchedReply) {
        FConsecutiveTimeoutCount = 0;
        return;
    }
    // The transaction's retries are added in 64 bits. With a limit of 5, a count of 3 and 3
    // retries give 6, which is above 5: the event fires and the count restarts at 0. With 2
    // retries the count would become 5.
    const std::uint64_t count = std::uint64_t{FConsecutiveTimeoutCount} + info.Retries;
    if (count > static_cast<std::uint64_t>(FMaxConsecutiveTimeouts)) {
        FConsecutiveTimeoutCount = 0;
        DoConsecutiveTimeoutLimitExceed();
    } else {
        FConsecutiveTimeoutCount = static_cast<std::uint32_t>(count);
    }
}

} // namespace quelnet
