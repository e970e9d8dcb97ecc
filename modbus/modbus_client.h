#pragma once
// The Modbus client (master): bound to one connection, it addresses one server, queues its
// requests on the connection's worker and reports each outcome through events on the main
// thread.

#include "platform/component.h"

#include <cstdint>

namespace quelnet {

class TModbusConnection;
class TModbusTransaction;

class TModbusClient : public TComponent {
public:
    explicit TModbusClient(TComponent* owner = nullptr);
    ~TModbusClient() override;

    TModbusConnection* Connection() const { return FConnection; }
    void SetConnection(TModbusConnection* value);
    std::uint8_t ServerAddress() const { return FServerAddress; }
    // Discards this client's waiting requests first: their answers would no longer fit.
    void SetServerAddress(std::uint8_t value);

    void CheckConnected() const;
    void CheckDisconnected() const;

    // Main thread: the connection hands back a finished transaction of this client.
    virtual void DoneTransaction(TModbusTransaction& transaction);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool ConnectionUsable() const;

    TModbusConnection* FConnection = nullptr;
    std::uint8_t FServerAddress = 1;
};

} // namespace quelnet
