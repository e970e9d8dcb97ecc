// monitor: prints every frame seen on the line until interrupted.
#include "client_request.h"
#include "command.h"
#include "quelnet/main_thread_queue.h"

#include <cstdio>
#include <string>

namespace modbus_serial {
namespace {

using namespace quelnet;

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Monitor(Invocation& invocation) {
    if (!invocation.args.empty()) {
        throw UsageError{"monitor takes no arguments"};
    }
    TModbusConnection& connection = invocation.connection;
    connection.OnInspectCapturedFrame = [](TModbusConnection&, std::uint8_t address,
                                           std::uint8_t function, const TFrameData& data) {
        std::string line = std::to_string(address) + " " + std::to_string(function);
        if (!data.empty()) {
            line += " " + HexBytes(data.data(), data.size());
        }
        Print(line);
    };
    connection.OnInvalidFrameDiscard = [](TModbusConnection&) { Print("invalid"); };
    std::fprintf(stderr, "monitoring %s\n", invocation.options.port.c_str());
    bool lineLost = false;
    connection.OnLineLost = [&lineLost](TModbusConnection&) { lineLost = true; };
    while (!Interrupted() && !lineLost) {
        TMainThreadQueue::Instance().WaitAndProcess(50);
    }
    // Closing ends the worker's wait as an empty receive, which is no frame seen on the line.
    connection.OnInvalidFrameDiscard = nullptr;
    TMainThreadQueue::Instance().ProcessMessages();
    return lineLost ? ExitUnavailable : ExitOk;
}

// The help is filled into lines by --help; it has no line breaks of its own.
const bool registered = RegisterCommand(
    {"monitor", "",
     "listen without sending until interrupted; prints per frame seen on the line, query or "
     "reply: ADDRESS FUNCTION DATAHEX (decimal; an exception reply keeps bit 7 of its function; "
     "the data after the function code in hex, none when empty), and 'invalid' for a receive "
     "that is not a valid frame. Says 'monitoring PORT' on stderr once it listens",
     cmMonitor, Monitor});

} // namespace
} // namespace modbus_serial
