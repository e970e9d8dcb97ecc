// Arbitrary bytes as the reply to each kind of client request. The request is issued by the
// client and executed by the connection's worker as always (on a pseudo-terminal nobody
// answers, with no time to wait for a reply); when it comes back, the fuzzed bytes take the
// place of the reply: decoded and classified as the worker does, then the client's reply check
// and events run. Any exception that leaves the completion, or a hang, is a fault.
//
// Input: byte 0 chooses the request, byte 1 the settings (bit 0 ASCII; bit 1 whether the rest is
// a binary frame that gets a correct check first, so that the fuzzer reaches the reply checks
// without guessing checks; bit 2 a promiscuous custom request to address 0), bytes 2 and 3 a
// number that shapes the request; the rest is the reply.

#include "fuzz_wire.h"
#include "quelnet/clock_resolution.h"
#include "quelnet/exception_display.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_file_record.h"
#include "quelnet/modbus_transaction.h"
#include "testkit/pty_pair.h"
#include "transaction_thread.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

using namespace quelnet;

// Keeps the compiler from dropping the reads of what the events hand over.
volatile unsigned sink;

template <typename Values> void Touch(const Values& values) {
    for (const auto value : values) {
        sink = sink + static_cast<unsigned>(value);
    }
}

// Takes the place of the worker's receive: what would it have made of these bytes?
class TFuzzClient : public TModbusClient {
public:
    void DoneTransaction(TModbusTransaction& transaction) override {
        TServerReply reply = ClassifyReply(Connection()->Codec(), transaction, wire.data(),
                                           static_cast<int>(wire.size()));
        // Another server's frame, then silence.
        if (reply == srUnexpectedReply) {
            reply = srNone;
        }
        transaction.Info.Reply = reply;
        TModbusClient::DoneTransaction(transaction);
        done = true;
    }

    std::vector<std::uint8_t> wire;
    bool done = false;
};

void Listen(TFuzzClient& client) {
    client.OnCoilsRead = [](auto&, const auto&, auto, auto, const TBitValues& v) { Touch(v); };
    client.OnDiscreteInputsRead = client.OnCoilsRead;
    client.OnMultipleCoilsWrite = client.OnCoilsRead;
    client.OnHoldingRegistersRead = [](auto&, const auto&, auto, auto, const TRegValues& v) {
        Touch(v);
    };
    client.OnInputRegistersRead = client.OnHoldingRegistersRead;
    client.OnMultipleRegistersWrite = client.OnHoldingRegistersRead;
    client.OnMultipleRegistersReadWrite = [](auto&, const auto&, auto, auto, const TRegValues& r,
                                             auto, auto, const TRegValues& w) {
        Touch(r);
        Touch(w);
    };
    client.OnExceptionStatusRead = [](auto&, const auto&, const TExceptionStatusValues& v) {
        Touch(v);
    };
    client.OnServerIdentificationReport = [](auto&, const auto&, std::int32_t count,
                                             const TServerIdentificationData& data) {
        if (count != static_cast<std::int32_t>(data.size())) {
            std::abort();
        }
        Touch(data);
    };
    client.OnDiagnostics = [](auto&, const auto&, TDiagnosticAction action, std::uint16_t r) {
        sink = sink + action + r;
    };
    const auto records = [](auto&, const auto&, const TModbusFileRecordList& list) {
        for (int i = 0; i < list.Count(); ++i) {
            Touch(list.Items(i).RegValues());
        }
    };
    client.OnFileRecordRead = records;
    client.OnFileRecordWrite = records;
    client.OnCustomTransactionComplete = [](auto&, TModbusTransaction& t, std::uint8_t) {
        const TModbusBuffer& reply = t.ReplyBuffer();
        Touch(std::vector<std::uint8_t>(reply.StartPtr(), reply.StartPtr() + reply.Size()));
    };
    client.OnTransactionProcessed = [](auto&, const TTransactionInfo& info, auto, auto) {
        sink = sink + info.Reply;
    };
}

// One open client connection and its client on a pseudo-terminal nobody answers.
struct TLine {
    explicit TLine(TTransmissionMode mode) {
        connection.SetPort(pty.SlavePath());
        connection.SetTransmissionMode(mode);
        connection.SetReceiveTimeout(0);
        client.SetConnection(&connection);
        Listen(client);
        connection.Open();
    }

    // What the worker sent goes nowhere.
    void Drain() const {
        std::uint8_t bytes[512];
        while (read(pty.MasterFd(), bytes, sizeof bytes) > 0) {
        }
    }

    quelnet::test::PtyPair pty{true};
    TModbusConnection connection;
    TFuzzClient client;
};

struct TEngine {
    TEngine() {
        SetExceptionDisplay([](std::exception_ptr, TComponent*) { std::abort(); });
    }
    TEngineScope scope;
    TLine rtu{tmRTU};
    TLine ascii{tmASCII};
};

// A request of each kind, shaped by n; always one the client accepts.
void Issue(TModbusClient& c, std::uint8_t kind, std::uint16_t n) {
    const std::uint16_t small = static_cast<std::uint16_t>(1 + n % 8);
    switch (kind % 16) {
    case 0:
        c.ReadCoils(n % 64, static_cast<std::uint16_t>(1 + n % 2008));
        break;
    case 1:
        c.ReadDiscreteInputs(0, static_cast<std::uint16_t>(1 + n % 2008));
        break;
    case 2:
        c.ReadHoldingRegisters(n % 64, static_cast<std::uint16_t>(1 + n % 125));
        break;
    case 3:
        c.ReadInputRegisters(0, static_cast<std::uint16_t>(1 + n % 125));
        break;
    case 4:
        c.WriteSingleCoil(n, n % 2 != 0);
        break;
    case 5:
        c.WriteSingleRegister(n, static_cast<std::uint16_t>(~n));
        break;
    case 6:
        c.WriteMultipleCoils(0, TBitValues(1 + n % 1976, true));
        break;
    case 7:
        c.WriteMultipleRegisters(0, TRegValues(1 + n % 123, n));
        break;
    case 8:
        c.MaskWriteSingleRegister(n, 0x00F2, 0x0025);
        break;
    case 9:
        c.ReadWriteMultipleRegisters(0, static_cast<std::uint16_t>(1 + n % 125), 0,
                                     TRegValues(1 + n % 121, n));
        break;
    case 10:
        c.ReadExceptionStatus();
        break;
    case 11:
        c.Diagnostics(static_cast<TDiagnosticAction>(n % 15));
        break;
    case 12:
        c.ReportServerID();
        break;
    case 13:
    case 14: {
        TModbusFileRecordList records;
        for (int i = 0; i < 1 + n % 3; ++i) {
            records.Add(static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(n % 100),
                        TRegValues(small, n));
        }
        kind % 16 == 13 ? c.ReadFileRecord(records) : c.WriteFileRecord(records);
        break;
    }
    default:
        c.InitCustomTransaction(static_cast<std::uint8_t>(n), TFrameData(n % 16, 0xA5),
                                c.ServerAddress() == 0);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TEngine* engine = new TEngine;
    if (size < 4) {
        return 0;
    }
    const std::uint8_t kind = data[0];
    const std::uint8_t settings = data[1];
    const auto n = static_cast<std::uint16_t>(data[2] | data[3] << 8);
    data += 4;
    size -= 4;
    TLine& line = (settings & 1) != 0 ? engine->ascii : engine->rtu;
    TModbusConnection& connection = line.connection;
    TFuzzClient& client = line.client;

    std::vector<std::uint8_t>& wire = client.wire;
    if (!FuzzedWire(connection.Codec(), data, size, (settings & 2) != 0, wire)) {
        return 0;
    }

    // Only a custom request waits for a reply at address 0; any other would be a broadcast.
    const bool toEveryone = (settings & 4) != 0 && kind % 16 == 15;
    client.SetServerAddress(toEveryone ? 0 : 1);
    client.done = false;
    Issue(client, kind, n);
    while (!client.done) {
        TMainThreadQueue::Instance().WaitAndProcess(10);
    }
    line.Drain();
    return 0;
}
