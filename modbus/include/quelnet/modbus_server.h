#pragma once
// The Modbus server (slave): answers the queries for its address on a connection in server
// mode. It holds no data: through its events it asks the application whether a function is
// served, whether each item may be read or written and what each value is, and it builds the
// normal or exception reply. Without handlers it refuses everything.

#include "quelnet/component.h"
#include "quelnet/event.h"
#include "quelnet/modbus_types.h"

#include <cstdint>
#include <functional>

namespace quelnet {

class TModbusBuffer;
class TModbusConnection;
class TModbusTransaction;

// The answer to a write permission question.
enum TItemWriteStatus : std::uint8_t { iwsIllegalAddress, iwsIllegalValue, iwsAllowWrite };

class TModbusServer : public TComponent {
public:
    using TAcceptCommandEvent =
        std::function<void(TModbusServer& sender, std::uint8_t command, bool& accept)>;
    using TCanReadDiscreteBitEvent =
        std::function<void(TModbusServer& sender, std::uint16_t bitAddr, bool& allow)>;
    using TCanReadRegisterEvent =
        std::function<void(TModbusServer& sender, std::uint16_t regAddr, bool& allow)>;
    using TCanWriteCoilEvent = std::function<void(TModbusServer& sender, std::uint16_t bitAddr,
                                                  bool bitValue, TItemWriteStatus& status)>;
    using TCanWriteRegisterEvent =
        std::function<void(TModbusServer& sender, std::uint16_t regAddr, std::uint16_t regValue,
                           TItemWriteStatus& status)>;
    using TCommandHandlerExceptionEvent =
        std::function<void(TModbusServer& sender, std::uint8_t command, TServerException exception,
                           std::uint8_t exceptionCode)>;
    using TGetDiscreteBitValueEvent =
        std::function<void(TModbusServer& sender, std::uint16_t bitAddr, bool& bitValue)>;
    using TGetRegisterValueEvent =
        std::function<void(TModbusServer& sender, std::uint16_t regAddr, std::uint16_t& regValue)>;
    using TSetCoilValueEvent =
        std::function<void(TModbusServer& sender, std::uint16_t bitAddr, bool bitValue)>;
    using TSetRegisterValueEvent =
        std::function<void(TModbusServer& sender, std::uint16_t regAddr, std::uint16_t regValue)>;

    explicit TModbusServer(TComponent* owner = nullptr);
    ~TModbusServer() override;

    std::uint8_t Address() const { return FAddress; }
    // 1 to 247; may change at any time.
    void SetAddress(std::uint8_t value);
    TModbusConnection* Connection() const { return FConnection; }
    // Moves the registration to the new connection.
    void SetConnection(TModbusConnection* value);

    void CheckConnected() const;
    void CheckActiveTransaction() const;

    // Main thread: processes one received query (decoded, in the transaction's query buffer)
    // and leaves the reply frame in its reply buffer, or leaves that empty when there is
    // nothing to answer. Problems of the query become exception replies; exceptions of the
    // permission events and of OnAcceptCommand and OnCommandHandlerException pass on.
    virtual void ProcessTransaction(TModbusTransaction& transaction);
    // For event handlers during ProcessTransaction: replaces the reply with an exception
    // reply of code `exception`. A normal reply is then no longer written; an exception the
    // command finds later replaces this one.
    void EmitExceptionReply(TServerException exception);

    // Events, in published order; each runs on the main thread during ProcessTransaction.
    TEvent<TAcceptCommandEvent> OnAcceptCommand;
    TEvent<TCanReadDiscreteBitEvent> OnCanReadCoil;
    TEvent<TCanReadDiscreteBitEvent> OnCanReadDiscreteInput;
    TEvent<TCanReadRegisterEvent> OnCanReadHoldingRegister;
    TEvent<TCanReadRegisterEvent> OnCanReadInputRegister;
    TEvent<TCanWriteCoilEvent> OnCanWriteCoil;
    TEvent<TCanWriteRegisterEvent> OnCanWriteHoldingRegister;
    TEvent<TCommandHandlerExceptionEvent> OnCommandHandlerException;
    TEvent<TGetDiscreteBitValueEvent> OnGetCoilValue;
    TEvent<TGetDiscreteBitValueEvent> OnGetDiscreteInputValue;
    TEvent<TGetRegisterValueEvent> OnGetHoldingRegisterValue;
    TEvent<TGetRegisterValueEvent> OnGetInputRegisterValue;
    TEvent<TSetCoilValueEvent> OnSetCoilValue;
    TEvent<TSetRegisterValueEvent> OnSetHoldingRegisterValue;

protected:
    // Each sets the default (refusal, false, 0), lets the handler change it and returns it.
    virtual bool DoAcceptCommand(std::uint8_t command);
    virtual bool DoCanReadCoil(std::uint16_t bitAddr);
    virtual bool DoCanReadDiscreteInput(std::uint16_t bitAddr);
    virtual bool DoCanReadHoldingRegister(std::uint16_t regAddr);
    virtual bool DoCanReadInputRegister(std::uint16_t regAddr);
    virtual TItemWriteStatus DoCanWriteCoil(std::uint16_t bitAddr, bool bitValue);
    virtual TItemWriteStatus DoCanWriteHoldingRegister(std::uint16_t regAddr,
                                                       std::uint16_t regValue);
    virtual void DoCommandHandlerException(std::uint8_t command, TServerException exception,
                                           std::uint8_t exceptionCode);
    virtual bool DoGetCoilValue(std::uint16_t bitAddr);
    virtual bool DoGetDiscreteInputValue(std::uint16_t bitAddr);
    virtual std::uint16_t DoGetHoldingRegisterValue(std::uint16_t regAddr);
    virtual std::uint16_t DoGetInputRegisterValue(std::uint16_t regAddr);
    virtual void DoSetCoilValue(std::uint16_t bitAddr, bool bitValue);
    virtual void DoSetHoldingRegisterValue(std::uint16_t regAddr, std::uint16_t regValue);

    void Notification(TComponent* component, TOperation operation) override;

private:
    // The command procedures (server_commands.cpp); each ends with the reply built or not.
    void ReadBits(bool coils);
    void ReadRegisters(bool holding);
    void WriteSingleCoil();
    void WriteSingleRegister();
    void WriteMultipleCoils();
    void WriteMultipleRegisters();

    // Reading the active query: true when `size` bytes at `offset` lie before the check.
    bool QueryHas(int offset, int size) const;
    std::uint16_t QueryWord(int offset) const;
    TModbusBuffer& Query() const;
    TModbusBuffer& Reply() const;
    bool Broadcast() const;
    // Start and count at offsets 2 and 4, checked against the count limit and the end of the
    // address space; false when an exception reply ended the command. quietOnBroadcast: no
    // exception reply for a broadcast.
    bool TakeRange(int maxCount, bool quietOnBroadcast, std::uint16_t& start, std::uint16_t& count);
    // The exception reply of the active query, unless it is a broadcast and quietOnBroadcast.
    void Refuse(TServerException exception, bool quietOnBroadcast);
    // A write permission answer other than iwsAllowWrite ends the command with 2 or 3.
    bool WriteAllowed(TItemWriteStatus status);
    void BuildExceptionReply(std::uint8_t exceptionCode);
    // Starts a normal reply (address and function code) when the reply is still empty; false
    // when a handler has emitted an exception reply meanwhile.
    bool BeginNormalReply();
    void EndNormalReply();
    // The normal reply of the writes, two words after the function code; none for a broadcast.
    void WriteReply(std::uint16_t first, std::uint16_t second);
    TModbusConnection& LinkedConnection() const;

    TModbusTransaction* FActiveTransaction = nullptr;
    std::uint8_t FAddress = 1;
    TModbusConnection* FConnection = nullptr;
    std::uint8_t FCommand = 0;
};

} // namespace quelnet
