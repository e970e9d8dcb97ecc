// Builds the gauge's poll with the installed engine and tries a port that does not exist.
// Every public header is included, so that one that needs a private header fails here.
#include "quelnet/clock_resolution.h"
#include "quelnet/component.h"
#include "quelnet/event.h"
#include "quelnet/exception_display.h"
#include "quelnet/frame_codec.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_buffer.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_file_record.h"
#include "quelnet/modbus_server.h"
#include "quelnet/modbus_transaction.h"
#include "quelnet/modbus_types.h"
#include "quelnet/quelnet_error.h"

#include <cstdio>
#include <string>

int main() {
    using namespace quelnet;
    TEngineScope engine;
    TModbusConnection connection;
    TModbusClient client;
    client.SetConnection(&connection);
    TModbusBuffer query(connection.MaxFrameSize());
    connection.EmitHeader(&client, query);
    query.PutByte(fnReadHoldingRegisters);
    query.PutWordHiLo(0);
    query.PutWordHiLo(18);
    connection.EmitErrorCheck(query);
    std::uint8_t wire[256];
    const int size = connection.EncodeFrame(query, wire, sizeof wire);
    for (int i = 0; i < size; ++i) {
        std::printf(i == 0 ? "%02X" : " %02X", wire[i]);
    }
    std::printf("\n");
    connection.SetPort("/dev/no-such-port-of-quelnet");
    try {
        connection.Open();
    } catch (const EQuelnetError& error) {
        const std::string message = error.what();
        std::printf("%s\n", message.substr(0, message.find(" /")).c_str());
    }
    return 0;
}
