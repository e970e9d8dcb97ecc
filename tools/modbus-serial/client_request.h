#pragma once
// One client request run to its end: a client bound to the connection issues it, the engine's
// main-thread queue runs until the request has been answered (or, as a broadcast, sent), and
// the outcome becomes the exit status, with what went wrong on stderr.

#include "command.h"
#include "quelnet/modbus_client.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace modbus_serial {

class ClientRequest {
public:
    explicit ClientRequest(Invocation& invocation);
    ~ClientRequest();
    ClientRequest(const ClientRequest&) = delete;
    ClientRequest& operator=(const ClientRequest&) = delete;

    // The client, addressed to the first --address; assign its data event before Run.
    quelnet::TModbusClient& Client() { return FClient; }

    // Issues the request (issue returns its identifier) and waits for it. On a normal reply
    // print writes the result; any other outcome is told on stderr. Returns the exit status:
    // ExitInterrupted when a signal came first, ExitUnavailable when the line was lost. The
    // engine's refusal of an argument passes to the caller as its exception.
    int Run(const std::function<std::uint32_t()>& issue, const std::function<void()>& print,
            bool custom = false);

private:
    int Outcome(const std::function<void()>& print);

    Invocation& FInvocation;
    quelnet::TModbusClient FClient;
    std::uint32_t FID = 0;
    bool FDone = false;
    quelnet::TTransactionInfo FInfo;
};

// Fails with a usage error unless there are `count` arguments (at least `count` with orMore).
void NeedArguments(const Invocation& invocation, std::size_t count, bool orMore = false);

// Prints "ADDRESS VALUE" per item, addresses counting from start.
template <typename Values> void PrintItems(std::uint32_t start, const Values& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::printf("%u %u\n", static_cast<unsigned>(start + i), static_cast<unsigned>(values[i]));
    }
}

// Bytes as two hex digits each, separated by spaces.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count);

} // namespace modbus_serial
