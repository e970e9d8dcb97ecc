#pragma once
// The Modbus server (slave): answers the queries for its address on a connection in server
// mode, asking the application through events what it serves.

#include "platform/component.h"

#include <cstdint>

namespace quelnet {

class TModbusConnection;
class TModbusTransaction;

class TModbusServer : public TComponent {
public:
    explicit TModbusServer(TComponent* owner = nullptr);
    ~TModbusServer() override;

    std::uint8_t Address() const { return FAddress; }
    // 1 to 247.
    void SetAddress(std::uint8_t value);
    TModbusConnection* Connection() const { return FConnection; }
    void SetConnection(TModbusConnection* value);

    void CheckConnected() const;
    // Main thread: builds the reply to the query in the transaction's reply buffer.
    virtual void ProcessTransaction(TModbusTransaction& transaction);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TModbusConnection* FConnection = nullptr;
    std::uint8_t FAddress = 1;
};

} // namespace quelnet
