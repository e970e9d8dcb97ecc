// serve: answers as one or more servers from a register map until interrupted, one line per
// query served.
#include "command.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_server.h"
#include "quelnet/modbus_transaction.h"
#include "register_map_file.h"

#include <cstdio>
#include <list>

namespace modbus_serial {
namespace {

using namespace quelnet;

// A server that prints the outcome of every query it processes:
// SERVER FUNCTION ok|exception CODE|broadcast.
class ReportingServer : public TModbusServer {
public:
    // The base server handles the query first; the outcome is then read from the finished buffers,
    // where byte 0 is the address and byte 1 the function code.
    void ProcessTransaction(TModbusTransaction& transaction) override {
        TModbusServer::ProcessTransaction(transaction);
        const TModbusBuffer& query = transaction.QueryBuffer();
        const TModbusBuffer& reply = transaction.ReplyBuffer();
        std::string outcome = "ok";
        // Broadcast is checked first, since such a query gets no reply to inspect.
        if (transaction.Info.Address == 0) {
            outcome = "broadcast";
        } else if (reply.Size() > 2 && (reply.StartPtr()[1] & 0x80) != 0) {
            outcome = "exception " + std::to_string(reply.StartPtr()[2]);
        }
        // SERVER is this server's own address, not the query's, which is 0 for a broadcast.
        std::printf("%d %d %s\n", Address(), query.StartPtr()[1], outcome.c_str());
        std::fflush(stdout);
    }
};

// Every item in the map may be read and written; the rest is refused as an illegal address.
void ServeMap(TModbusServer& server, RegisterMap& map) {
    // Every function code is accepted by this handler.
    server.OnAcceptCommand = [](TModbusServer&, std::uint8_t, bool& accept) { accept = true; };
    // Each handler captures the map by reference; Serve keeps it alive until its loop ends. An
    // item may be read only when its address is in its table; with the default map, that is 0 to
    // 99.
    server.OnCanReadCoil = [&map](TModbusServer&, std::uint16_t a, bool& allow) {
        allow = map.coils.contains(a);
    };
    server.OnCanReadDiscreteInput = [&map](TModbusServer&, std::uint16_t a, bool& allow) {
        allow = map.discreteInputs.contains(a);
    };
    server.OnCanReadHoldingRegister = [&map](TModbusServer&, std::uint16_t a, bool& allow) {
        allow = map.holdingRegisters.contains(a);
    };
    server.OnCanReadInputRegister = [&map](TModbusServer&, std::uint16_t a, bool& allow) {
        allow = map.inputRegisters.contains(a);
    };
    // Only coils and holding registers get write handlers.
    server.OnCanWriteCoil = [&map](TModbusServer&, std::uint16_t a, bool,
                                   TItemWriteStatus& status) {
        status = map.coils.contains(a) ? iwsAllowWrite : iwsIllegalAddress;
    };
    server.OnCanWriteHoldingRegister = [&map](TModbusServer&, std::uint16_t a, std::uint16_t,
                                              TItemWriteStatus& status) {
        status = map.holdingRegisters.contains(a) ? iwsAllowWrite : iwsIllegalAddress;
    };
    server.OnGetCoilValue = [&map](TModbusServer&, std::uint16_t a, bool& v) { v = map.coils[a]; };
    server.OnGetDiscreteInputValue = [&map](TModbusServer&, std::uint16_t a, bool& v) {
        v = map.discreteInputs[a];
    };
    server.OnGetHoldingRegisterValue = [&map](TModbusServer&, std::uint16_t a, std::uint16_t& v) {
        v = map.holdingRegisters[a];
    };
    server.OnGetInputRegisterValue = [&map](TModbusServer&, std::uint16_t a, std::uint16_t& v) {
        v = map.inputRegisters[a];
    };
    // A write changes only the map in memory; the file is not rewritten.
    server.OnSetCoilValue = [&map](TModbusServer&, std::uint16_t a, bool v) { map.coils[a] = v; };
    server.OnSetHoldingRegisterValue = [&map](TModbusServer&, std::uint16_t a, std::uint16_t v) {
        map.holdingRegisters[a] = v;
    };
}

int Serve(Invocation& invocation) {
    const std::vector<std::string>& args = invocation.args;
    RegisterMap map;
    // The command parses its own arguments, which are the words after its name.
    if (args.empty()) {
        map = DefaultRegisterMap();
    } else if (args.size() == 2 && args[0] == "--map") {
        map = LoadRegisterMap(args[1]);
    } else {
        throw UsageError{"serve takes only --map FILE"};
    }
    // A copy, so the default address 1 can be added without changing the options.
    std::vector<std::uint8_t> addresses = invocation.options.addresses;
    if (addresses.empty()) {
        addresses.push_back(1);
    }
    // A list never moves its elements as more are added, so each server stays where it was built.
    std::list<ReportingServer> servers;
    // Duplicate addresses are not merged; each gets a server of its own.
    for (const std::uint8_t address : addresses) {
        ReportingServer& server = servers.emplace_back();
        server.SetAddress(address);
        // All servers share one map, so a write through one address shows up at every other.
        ServeMap(server, map);
        server.SetConnection(&invocation.connection);
    }
    std::string serving = "serving as";
    for (const std::uint8_t address : addresses) {
        serving += " " + std::to_string(address);
    }
    std::fprintf(stderr, "%s\n", serving.c_str());
    bool lineLost = false;
    invocation.connection.OnLineLost = [&lineLost](TModbusConnection&) { lineLost = true; };
    // The servers and the map outlive this loop, the only place where the queue is processed here.
    while (!Interrupted() && !lineLost) {
        TMainThreadQueue::Instance().WaitAndProcess(50);
    }
    return lineLost ? ExitUnavailable : ExitOk;
}

// The help is filled into lines by --help; it has no line breaks of its own.
const bool registered = RegisterCommand(
    {"serve", "[--map FILE]",
     "answer as the server(s) of --address (1) from a register map until interrupted: items "
     "not in the map get exception 2, functions other than 1-6, 15 and 16 exception 1, writes "
     "change the map in memory. FILE has lines 'coil|discrete-input|holding-register|"
     "input-register ADDRESS VALUE' and # comments; without it 100 items of each kind at 0-99, "
     "all 0. Says 'serving as ADDRESS...' on stderr once it listens; prints per query served: "
     "SERVER FUNCTION ok|exception CODE|broadcast",
     cmServer, Serve});

} // namespace
} // namespace modbus_serial
