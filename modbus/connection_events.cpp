// The connection's event dispatchers: each raises its event, which does nothing while no
// handler is assigned; a derived connection overrides them to intercept its events.
#include "quelnet/modbus_connection.h"

namespace quelnet {

// Each dispatcher passes the connection itself as the sender. Overriding one in a derived class
// replaces the raising of its event.
void TModbusConnection::DoAfterClose() {
    OnAfterClose(*this);
}
void TModbusConnection::DoAfterFrameSendAsync() {
    OnAfterFrameSendAsync(*this);
}
void TModbusConnection::DoAfterOpen() {
    OnAfterOpen(*this);
}
void TModbusConnection::DoBeforeClose() {
    OnBeforeClose(*this);
}
void TModbusConnection::DoBeforeFrameSendAsync() {
    OnBeforeFrameSendAsync(*this);
}
void TModbusConnection::DoBeforeOpen() {
    OnBeforeOpen(*this);
}
void TModbusConnection::DoInspectCapturedFrame(std::uint8_t serverAddress, std::uint8_t commandCode,
                                               const TFrameData& commandData) {
    OnInspectCapturedFrame(*this, serverAddress, commandCode, commandData);
}
void TModbusConnection::DoFrameReceive(const TFrameData& data) {
    OnFrameReceive(*this, data);
}
void TModbusConnection::DoFrameSend(const TFrameData& data) {
    OnFrameSend(*this, data);
}
// Starts from InvalidHandle, so that is the result when no handler is assigned or the handler
// leaves the handle alone. A handler supplies its handle through the reference.
int TModbusConnection::DoGetHookedPortHandle() {
    int handle = InvalidHandle;
    OnGetHookedPortHandle(*this, handle);
    return handle;
}
void TModbusConnection::DoInvalidFrameDiscard() {
    OnInvalidFrameDiscard(*this);
}
// The handler gets the buffer, its capacity and the byte count by reference. It can therefore
// rewrite the received bytes and their count in place.
void TModbusConnection::DoPreprocessIncomingFrame(std::uint8_t* buffer, int capacity,
                                                  int& dataSize) {
    OnPreprocessIncomingFrame(*this, buffer, capacity, dataSize);
}
void TModbusConnection::DoLineLost() {
    OnLineLost(*this);
}

} // namespace quelnet
