#pragma once
// One exchange: the query, the reply and the outcome. It travels from the issuing thread
// through the worker's queue and back to the main thread, owned by one holder at a time.

#include "quelnet/modbus_buffer.h"
#include "quelnet/modbus_types.h"

#include <cstdint>

namespace quelnet {

class TModbusClient;

class TModbusTransaction {
public:
    explicit TModbusTransaction(int bufCapacity)
        : FQueryBuffer(bufCapacity), FReplyBuffer(bufCapacity) {}

    TModbusBuffer& QueryBuffer() { return FQueryBuffer; }
    TModbusBuffer& ReplyBuffer() { return FReplyBuffer; }
    const TModbusBuffer& QueryBuffer() const { return FQueryBuffer; }
    const TModbusBuffer& ReplyBuffer() const { return FReplyBuffer; }

    bool Custom = false;
    TTransactionInfo Info;
    TModbusClient* Originator = nullptr;
    bool Promiscuous = false;

private:
    friend class TModbusConnection;
    TModbusBuffer FQueryBuffer;
    TModbusBuffer FReplyBuffer;
    // Which registration of the originator issued it; see the connection's delivery rule.
    std::uint64_t FOriginatorRegistration = 0;
};

// A valid frame seen on the line in monitor mode.
struct TInspectCapturedFrameEventArgs {
    std::uint8_t CommandCode = 0;
    TFrameData CommandData;
    std::uint8_t ServerAddress = 0;
};

} // namespace quelnet
