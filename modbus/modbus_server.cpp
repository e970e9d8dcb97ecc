#include "modbus_server.h"

#include "modbus_connection.h"
#include "quelnet_error.h"

namespace quelnet {

TModbusServer::TModbusServer(TComponent* owner) : TComponent(owner) {}

TModbusServer::~TModbusServer() {
    Destroying();
    SetConnection(nullptr);
}

void TModbusServer::SetAddress(std::uint8_t value) {
    if (value == FAddress) {
        return;
    }
    if (value == 0 || value > 247) {
        throw EQuelnetError(msg::ValueRange, 1, 247);
    }
    FAddress = value;
}

void TModbusServer::SetConnection(TModbusConnection* value) {
    if (value == FConnection) {
        return;
    }
    if (FConnection != nullptr) {
        FConnection->UnregisterServer(this);
        FConnection->RemoveFreeNotification(this);
    }
    FConnection = value;
    if (FConnection != nullptr) {
        FConnection->RegisterServer(this);
        FConnection->FreeNotification(this);
    }
}

void TModbusServer::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FConnection) {
        FConnection = nullptr;
    }
}

void TModbusServer::CheckConnected() const {
    if (FConnection == nullptr || !FConnection->Active() || FConnection->IsLoading() ||
        FConnection->IsDesigning()) {
        throw EQuelnetError(msg::NoActiveConnection);
    }
}

void TModbusServer::ProcessTransaction(TModbusTransaction&) {
    CheckConnected();
}

} // namespace quelnet
