// The line operations of the connection, carried out by its line.
#include "line_io.h"
#include "quelnet/modbus_connection.h"

namespace quelnet {

// Each line operation forwards its arguments to FLine and returns its result unchanged. FLine must
// therefore be set before any of them is called.
bool TModbusConnection::WaitForData(std::uint32_t timeout) {
    return FLine->WaitForData(timeout);
}

void TModbusConnection::CancelPendingWait() {
    FLine->CancelPendingWait();
}

int TModbusConnection::ReadPort(std::uint8_t* buffer, int count) {
    return FLine->ReadPort(buffer, count);
}

void TModbusConnection::PurgeBuffers(bool input, bool output) {
    FLine->PurgeBuffers(input, output);
}

int TModbusConnection::ReceiveFrame(std::uint8_t* buffer, int capacity, std::uint32_t timeout) {
    return FLine->ReceiveFrame(buffer, capacity, timeout);
}

bool TModbusConnection::SendFrame(const std::uint8_t* buffer, int count, std::uint32_t timeout) {
    return FLine->SendFrame(buffer, count, timeout);
}

} // namespace quelnet
