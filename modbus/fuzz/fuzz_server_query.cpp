// Arbitrary bytes as a query received in server mode: decoded as the server loop decodes them,
// processed by two servers with a map of 256 items per table, and the reply encoded for
// sending. Any exception that leaves processing, or a reply that is not a well-formed frame of
// the answering server, is a fault.
//
// The first byte chooses: bit 0 the transmission mode (RTU or ASCII); bit 1 whether the rest is
// taken as wire bytes as they stand, or as a binary frame that gets a correct check first (so
// that the fuzzer reaches the commands without having to guess checks).

#include "fuzz_wire.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_server.h"
#include "quelnet/modbus_transaction.h"
#include "testkit/pty_pair.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace quelnet;

constexpr int MapSize = 256;

// Values of the four tables; some addresses make the handlers fail or emit an exception.
struct TMap {
    std::array<bool, MapSize> coils{};
    std::array<std::uint16_t, MapSize> registers{};
};

void Serve(TModbusServer& server, TMap& map) {
    // Server 2 does not serve input registers.
    server.OnAcceptCommand = [](TModbusServer& sender, std::uint8_t command, bool& accept) {
        accept = command != 0x04 || sender.Address() == 1;
    };
    auto canRead = [](TModbusServer&, std::uint16_t address, bool& allow) {
        allow = address < MapSize;
    };
    server.OnCanReadCoil = canRead;
    server.OnCanReadDiscreteInput = canRead;
    server.OnCanReadHoldingRegister = canRead;
    server.OnCanReadInputRegister = canRead;
    server.OnCanWriteCoil = [](TModbusServer&, std::uint16_t address, bool,
                               TItemWriteStatus& status) {
        status = address < MapSize ? iwsAllowWrite : iwsIllegalAddress;
    };
    server.OnCanWriteHoldingRegister = [](TModbusServer&, std::uint16_t address,
                                          std::uint16_t value, TItemWriteStatus& status) {
        status = address >= MapSize ? iwsIllegalAddress
                 : value == 0xDEAD  ? iwsIllegalValue
                                    : iwsAllowWrite;
    };
    auto special = [](TModbusServer& sender, std::uint16_t address) {
        if (address == 13) {
            throw std::runtime_error("value handler failed");
        }
        if (address == 21) {
            sender.EmitExceptionReply(seServerBusy);
        }
    };
    server.OnGetCoilValue = [&map, special](TModbusServer& s, std::uint16_t address, bool& v) {
        special(s, address);
        v = map.coils[address];
    };
    server.OnGetDiscreteInputValue = [special](TModbusServer& s, std::uint16_t address, bool& v) {
        special(s, address);
        v = address % 2 != 0;
    };
    server.OnGetHoldingRegisterValue = [&map, special](TModbusServer& s, std::uint16_t address,
                                                       std::uint16_t& v) {
        special(s, address);
        v = map.registers[address];
    };
    server.OnGetInputRegisterValue = [special](TModbusServer& s, std::uint16_t address,
                                               std::uint16_t& v) {
        special(s, address);
        v = static_cast<std::uint16_t>(address * 7);
    };
    server.OnSetCoilValue = [&map, special](TModbusServer& s, std::uint16_t address, bool v) {
        special(s, address);
        map.coils[address] = v;
    };
    server.OnSetHoldingRegisterValue = [&map, special](TModbusServer& s, std::uint16_t address,
                                                       std::uint16_t v) {
        special(s, address);
        map.registers[address] = v;
    };
}

// One open server-mode connection with servers 1 and 2 on a pseudo-terminal nobody writes to.
struct TLine {
    explicit TLine(TTransmissionMode mode) {
        connection.SetPort(pty.SlavePath());
        connection.SetConnectionMode(cmServer);
        connection.SetTransmissionMode(mode);
        for (int i = 0; i < 2; ++i) {
            servers[i].SetAddress(static_cast<std::uint8_t>(i + 1));
            servers[i].SetConnection(&connection);
            Serve(servers[i], maps[i]);
        }
        connection.Open();
    }

    quelnet::test::PtyPair pty;
    TModbusConnection connection;
    std::array<TModbusServer, 2> servers;
    std::array<TMap, 2> maps;
};

struct TEngine {
    TEngineScope scope;
    TLine rtu{tmRTU};
    TLine ascii{tmASCII};
};

// The reply must be a whole frame of the server the query was for, with a correct check.
void CheckReply(TLine& line, TModbusTransaction& transaction) {
    TModbusBuffer& reply = transaction.ReplyBuffer();
    const std::uint8_t address = transaction.Info.Address;
    if (reply.Size() == 0) {
        return;
    }
    if (address == 0 || address > 2 || reply.StartPtr()[0] != address ||
        !line.connection.VerifyErrorCheck(reply)) {
        std::abort();
    }
    std::vector<std::uint8_t> wire(static_cast<std::size_t>(line.connection.MaxRawFrameSize()));
    const int n = line.connection.EncodeFrame(reply, wire.data(), static_cast<int>(wire.size()));
    TModbusBuffer decoded(line.connection.MaxFrameSize());
    if (n <= 0 || !line.connection.DecodeFrame(wire.data(), decoded, n)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TEngine* engine = new TEngine;
    if (size < 1) {
        return 0;
    }
    TLine& line = (data[0] & 1) != 0 ? engine->ascii : engine->rtu;
    TModbusConnection& connection = line.connection;
    const bool addCheck = (data[0] & 2) != 0;
    ++data;
    --size;

    std::vector<std::uint8_t> wire;
    if (!FuzzedWire(connection.Codec(), data, size, addCheck, wire)) {
        return 0;
    }

    TModbusTransaction transaction(connection.MaxFrameSize());
    if (!connection.DecodeFrame(wire.data(), transaction.QueryBuffer(),
                                static_cast<int>(wire.size()))) {
        return 0;
    }
    transaction.Info.Address = TModbusConnection::GetFrameAddress(transaction.QueryBuffer());
    transaction.ReplyBuffer().SetSize(0);
    connection.ProcessRemoteTransaction(transaction);
    if (transaction.Info.Address != 0) {
        CheckReply(line, transaction);
    }
    return 0;
}
