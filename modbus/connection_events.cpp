// The connection's event dispatchers, and the main-thread handling of what the worker posts.
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_transaction.h"

namespace quelnet {

void TModbusConnection::HandleFrameData(bool sent, const TFrameData& data) {
    if (sent) {
        DoFrameSend(data);
    } else {
        DoFrameReceive(data);
    }
}

void TModbusConnection::HandleCapturedFrame(const TInspectCapturedFrameEventArgs& args) {
    DoInspectCapturedFrame(args.ServerAddress, args.CommandCode, args.CommandData);
}

void TModbusConnection::HandleLineLost() {
    DoLineLost();
}

void TModbusConnection::DoAfterClose() {
    if (OnAfterClose) {
        OnAfterClose(*this);
    }
}
void TModbusConnection::DoAfterFrameSendAsync() {
    if (OnAfterFrameSendAsync) {
        OnAfterFrameSendAsync(*this);
    }
}
void TModbusConnection::DoAfterOpen() {
    if (OnAfterOpen) {
        OnAfterOpen(*this);
    }
}
void TModbusConnection::DoBeforeClose() {
    if (OnBeforeClose) {
        OnBeforeClose(*this);
    }
}
void TModbusConnection::DoBeforeFrameSendAsync() {
    if (OnBeforeFrameSendAsync) {
        OnBeforeFrameSendAsync(*this);
    }
}
void TModbusConnection::DoBeforeOpen() {
    if (OnBeforeOpen) {
        OnBeforeOpen(*this);
    }
}
void TModbusConnection::DoInspectCapturedFrame(std::uint8_t serverAddress, std::uint8_t commandCode,
                                               const TFrameData& commandData) {
    if (OnInspectCapturedFrame) {
        OnInspectCapturedFrame(*this, serverAddress, commandCode, commandData);
    }
}
void TModbusConnection::DoFrameReceive(const TFrameData& data) {
    if (OnFrameReceive) {
        OnFrameReceive(*this, data);
    }
}
void TModbusConnection::DoFrameSend(const TFrameData& data) {
    if (OnFrameSend) {
        OnFrameSend(*this, data);
    }
}
int TModbusConnection::DoGetHookedPortHandle() {
    int handle = InvalidHandle;
    if (OnGetHookedPortHandle) {
        OnGetHookedPortHandle(*this, handle);
    }
    return handle;
}
void TModbusConnection::DoInvalidFrameDiscard() {
    if (OnInvalidFrameDiscard) {
        OnInvalidFrameDiscard(*this);
    }
}
void TModbusConnection::DoPreprocessIncomingFrame(std::uint8_t* buffer, int capacity,
                                                  int& dataSize) {
    if (OnPreprocessIncomingFrame) {
        OnPreprocessIncomingFrame(*this, buffer, capacity, dataSize);
    }
}
void TModbusConnection::DoLineLost() {
    if (OnLineLost) {
        OnLineLost(*this);
    }
}

} // namespace quelnet
