#include "modbus_client.h"

#include "modbus_connection.h"
#include "quelnet_error.h"

namespace quelnet {

TModbusClient::TModbusClient(TComponent* owner) : TComponent(owner) {}

TModbusClient::~TModbusClient() {
    Destroying();
    SetConnection(nullptr);
}

void TModbusClient::SetConnection(TModbusConnection* value) {
    if (value == FConnection) {
        return;
    }
    if (FConnection != nullptr) {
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

void TModbusClient::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FConnection) {
        FConnection = nullptr;
    }
}

bool TModbusClient::ConnectionUsable() const {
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

void TModbusClient::DoneTransaction(TModbusTransaction&) {
    CheckConnected();
}

} // namespace quelnet
