// The engine's client against independent servers (libmodbus and pymodbus) over a socat link:
// what it reads is the server's fill, what it writes the server's own client reads back, and
// exceptions, silence and broadcasts come out as they should.

#include "client_fixture.h"
#include "client_peers.h"

#include <gmock/gmock.h>
#include <sstream>

namespace quelnet::test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Holds one connection, set to the peer line's speed, parity, framing and frame end, and one
// client bound to the peer's address. The connection is opened at construction, before any
// request. Members are destroyed in reverse order: events, client, connection, then engine.
class EngineClient {
public:
    EngineClient(const PeerLine& line, const std::string& port) {
        connection.SetPort(port);
        connection.SetCustomBaudRate(line.baud);
        connection.SetParity(line.parity);
        connection.SetTransmissionMode(line.mode);
        connection.SetFrameEnd(line.frameEnd);
        client.SetConnection(&connection);
        client.SetServerAddress(kPeerAddress);
        events.Attach(client);
        connection.Open();
    }
    // Runs before the members are destroyed, so the client lets go of the connection while both
    // still exist.
    ~EngineClient() { client.SetConnection(nullptr); }

    // Issues a request and waits until it is processed; returns its data event.
    ClientEvent Await(const std::function<void(TModbusClient&)>& issue) {
        // The count taken before issuing separates this request's completion from events that were
        // logged earlier.
        const std::size_t processed = events.processed;
        issue(client);
        // Waits up to 10 s, which leaves room for slow peers and for several timed-out attempts.
        EXPECT_TRUE(PumpUntil([&] { return events.processed > processed; }, Millis{10000}));
        // Searches from the newest event back for the first one whose text does not start with
        // "Processed"; rfind at position 0 is a prefix test. If there is none, a default
        // ClientEvent comes back.
        const auto data = std::find_if(events.all.rbegin(), events.all.rend(), [](const auto& e) {
            return e.text.rfind("Processed", 0) != 0;
        });
        return data == events.all.rend() ? ClientEvent{} : *data;
    }

    TEngineScope engine;
    TModbusConnection connection;
    TModbusClient client;
    EventLog events;
};

// "ADDRESS VALUE" lines, as the peer clients print reads.
template <typename Fill> std::string FillLines(int start, int count, Fill fill) {
    // For start 2, count 2 and FillHolding this gives "2 7\n3 10\n".
    std::string lines;
    for (int i = start; i < start + count; ++i) {
        lines += std::to_string(i) + " " + std::to_string(static_cast<unsigned>(fill(i))) + "\n";
    }
    return lines;
}

template <typename Fill> std::string FillValues(int start, int count, Fill fill) {
    // The same values in Join's bracketed form, for comparison with the engine's event text. Coil
    // and input fills come out as 0 or 1.
    std::vector<unsigned> values;
    for (int i = start; i < start + count; ++i) {
        values.push_back(static_cast<unsigned>(fill(i)));
    }
    return Join(values);
}

// Each parameter gets a fresh peer server on its own link, with an engine client on the link's
// other end.
class ClientAgainstPeer : public ::testing::TestWithParam<PeerLine> {
protected:
    void SetUp() override {
        // The server comes first, so that the engine opens PathB only once the link exists and the
        // server has reported ready.
        server = std::make_unique<PeerServer>(GetParam());
        engine = std::make_unique<EngineClient>(GetParam(), server->PathB());
    }

    void TearDown() override {
        // The engine is released before the check. A peer server that died during the test then
        // fails it here, with its description.
        engine.reset();
        EXPECT_TRUE(server->Process().Running()) << server->Process().Describe();
    }

    // Runs the peer's own client; the engine lets go of the line meanwhile.
    std::string PeerClient(const Args& command) {
        // The engine closes its end so that the peer's client alone uses it. It reopens afterwards
        // for the requests that follow.
        engine->connection.Close();
        ChildProcess peerClient(PeerClientArgs(GetParam(), server->PathB(), command));
        EXPECT_TRUE(RunToEnd(peerClient).ExitedWith(0)) << peerClient.Describe();
        engine->connection.Open();
        return peerClient.Stdout();
    }

    std::unique_ptr<PeerServer> server;
    std::unique_ptr<EngineClient> engine;
};

TEST_P(ClientAgainstPeer, ReadsSeeTheServersFill) {
    struct Case {
        std::function<void(TModbusClient&)> issue;
        std::string event;
    };
    // Every read stays inside the 0-99 fill; the input-register read ends exactly at 99.
    const std::vector<Case> cases = {
        {[](TModbusClient& c) { c.ReadCoils(0, 10); },
         "CoilsRead 0 10 " + FillValues(0, 10, FillCoil)},
        {[](TModbusClient& c) { c.ReadDiscreteInputs(9, 11); },
         "DiscreteInputsRead 9 11 " + FillValues(9, 11, FillInput)},
        {[](TModbusClient& c) { c.ReadHoldingRegisters(0, 18); },
         "HoldingRegistersRead 0 18 " + FillValues(0, 18, FillHolding)},
        {[](TModbusClient& c) { c.ReadHoldingRegisters(0, 100); },
         "HoldingRegistersRead 0 100 " + FillValues(0, 100, FillHolding)},
        {[](TModbusClient& c) { c.ReadInputRegisters(98, 2); },
         "InputRegistersRead 98 2 " + FillValues(98, 2, FillInputRegister)},
    };
    for (const Case& c : cases) {
        const ClientEvent event = engine->Await(c.issue);
        EXPECT_EQ(event.text, c.event);
        EXPECT_EQ(event.info.Reply, srNormalReply);
        // Retries counts attempts, so 1 means the first attempt was answered.
        EXPECT_EQ(event.info.Retries, 1u);
    }
}

TEST_P(ClientAgainstPeer, WritesAreSeenByThePeersOwnClientAndItsWritesByTheEngine) {
    const std::vector<std::function<void(TModbusClient&)>> writes = {
        [](TModbusClient& c) { c.WriteSingleCoil(1, true); },
        [](TModbusClient& c) { c.WriteSingleCoil(3, false); },
        [](TModbusClient& c) {
            c.WriteMultipleCoils(4, {true, true, false, false, true});
        },
        [](TModbusClient& c) { c.WriteSingleRegister(5, 4242); },
        [](TModbusClient& c) {
            c.WriteMultipleRegisters(10, {0xFFFF, 0, 77});
        },
        // (13 AND 0x00F2) OR (0x0025 AND NOT 0x00F2) = 5
        [](TModbusClient& c) { c.MaskWriteSingleRegister(4, 0x00F2, 0x0025); },
    };
    for (const auto& write : writes) {
        EXPECT_EQ(engine->Await(write).info.Reply, srNormalReply);
    }
    // Reads 3 registers from 3 and writes 2 from 20 in one transaction. The read shows the masked
    // 5 and the single write's 4242.
    const ClientEvent readWrite = engine->Await([](TModbusClient& c) {
        c.ReadWriteMultipleRegisters(3, 3, 20, {123, 456});
    });
    EXPECT_EQ(readWrite.text, "MultipleRegistersReadWrite 3 3 [10 5 4242] 20 2 [123 456]");
    EXPECT_EQ(readWrite.info.Reply, srNormalReply);

    // Coils 0-9 after the writes. The fill sets 0, 3, 6 and 9; then coil 1 is set, coil 3 is
    // cleared and coils 4-8 become 1 1 0 0 1.
    const std::string coils = "0 1\n1 1\n2 0\n3 0\n4 1\n5 1\n6 0\n7 0\n8 1\n9 1\n";
    // Registers 3-21 after the writes. Register 3 keeps its fill of 10, 4 holds the masked 5, 5
    // holds 4242, 10-12 hold the multiple write and 20-21 the read-write. Every other register is
    // i * 3 + 1, so 13 is 40.
    const std::string registers = "3 10\n4 5\n5 4242\n6 19\n7 22\n8 25\n9 28\n10 65535\n11 0\n"
                                  "12 77\n13 40\n14 43\n15 46\n16 49\n17 52\n18 55\n19 58\n"
                                  "20 123\n21 456\n";
    EXPECT_EQ(engine->Await([](TModbusClient& c) { c.ReadCoils(0, 10); }).text,
              "CoilsRead 0 10 [1 1 0 0 1 1 0 0 1 1]");
    EXPECT_EQ(PeerClient({"read-coils", "0", "10"}), coils);
    EXPECT_EQ(PeerClient({"read-holding", "3", "19"}), registers);

    // And the other way: what the peer's client wrote, the engine reads.
    PeerClient({"write-registers", "50", "999", "1000"});
    PeerClient({"write-coils", "50", "1", "0"});
    EXPECT_EQ(engine->Await([](TModbusClient& c) { c.ReadHoldingRegisters(50, 2); }).text,
              "HoldingRegistersRead 50 2 [999 1000]");
    EXPECT_EQ(engine->Await([](TModbusClient& c) { c.ReadCoils(50, 2); }).text,
              "CoilsRead 50 2 [1 0]");
}

TEST_P(ClientAgainstPeer, RefusedRequestsComeBackAsExceptionReplies) {
    // Registers 98-102 run past the 100-register table, so the server answers with exception 2.
    // The event still carries the five requested values, as zeros.
    const ClientEvent beyond =
        engine->Await([](TModbusClient& c) { c.ReadHoldingRegisters(98, 5); });
    EXPECT_EQ(beyond.text, "HoldingRegistersRead 98 5 [0 0 0 0 0]");
    EXPECT_EQ(beyond.info.Reply, srExceptionReply);
    EXPECT_EQ(beyond.info.Exception, seIllegalDataAddress);
    EXPECT_EQ(beyond.info.ExceptionCode, 2);
    EXPECT_EQ(engine->client.ExceptionCodeToStr(beyond.info.ExceptionCode), "Illegal data address");

    // 126 registers: the engine refuses to ask, a custom request asks anyway.
    const ClientEvent tooMany = engine->Await([](TModbusClient& c) {
        // A raw 0x03 body: start 0 and count 126, each as two big-endian bytes. That is one more
        // than the 125 registers a standard read may ask for.
        c.InitCustomTransaction(0x03, {0, 0, 0, 126});
    });
    EXPECT_EQ(tooMany.info.Reply, srExceptionReply);
    EXPECT_EQ(tooMany.info.Exception, seIllegalDataValue);

    // Register 100 is the first one past the table.
    EXPECT_EQ(engine->Await([](TModbusClient& c) { c.WriteSingleRegister(100, 1); }).info.Reply,
              srExceptionReply);
}

TEST_P(ClientAgainstPeer, TheServerIdentifiesItself) {
    const ClientEvent report = engine->Await([](TModbusClient& c) { c.ReportServerID(); });
    ASSERT_EQ(report.info.Reply, srNormalReply);
    // libmodbus: its server ID, the run indicator and "LMB" with its version; pymodbus: the
    // identity it was given and the run indicator.
    std::string text;
    // The event text ends in a bracketed list of byte values. Each value is turned back into a
    // character so the identification text can be searched.
    std::istringstream numbers(report.text.substr(report.text.find('[') + 1));
    for (unsigned number; numbers >> number;) {
        text += static_cast<char>(number);
    }
    EXPECT_THAT(text, HasSubstr(GetParam().pymodbus ? "QuelnetPeer" : "LMB"));
    EXPECT_THAT(text, HasSubstr("\xFF"));
}

TEST_P(ClientAgainstPeer, ABroadcastWriteIsCarriedOutUnanswered) {
    // Address 0 makes every request of this client a broadcast. It shares the engine's connection,
    // and with it the request queue.
    TModbusClient everyone;
    everyone.SetServerAddress(0);
    everyone.SetConnection(&engine->connection);
    EventLog broadcastEvents;
    broadcastEvents.Attach(everyone);
    everyone.WriteMultipleRegisters(30, {3000, 3001});
    everyone.WriteSingleCoil(2, true);
    // Waits behind the broadcasts in the queue.
    EXPECT_EQ(engine->Await([](TModbusClient& c) { c.ReadHoldingRegisters(30, 2); }).text,
              "HoldingRegistersRead 30 2 [3000 3001]");
    EXPECT_EQ(engine->Await([](TModbusClient& c) { c.ReadCoils(2, 1); }).text, "CoilsRead 2 1 [1]");
    // A broadcast gets no reply, and the client reports no event for it.
    EXPECT_TRUE(broadcastEvents.all.empty()) << "a broadcast is not reported";
    // Detaches before everyone goes out of scope, as EngineClient's destructor does for its own
    // client.
    everyone.SetConnection(nullptr);
}

// One instance per peer line, each named after its line.
INSTANTIATE_TEST_SUITE_P(Peers, ClientAgainstPeer, ::testing::ValuesIn(AllPeerLines()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientAgainstSilentPeer, EveryAttemptIsMadeAndNoReplyReported) {
    const PeerLine& line = AllPeerLines()[0];
    PeerServer server(line, {"--silent"});
    EngineClient engine(line, server.PathB());
    // Three attempts of 100 ms each, none answered. In all that takes at least 300 ms, gives
    // Retries 3 and reply srNone, and leaves the values at zero.
    engine.connection.SetMaxRetries(3);
    engine.connection.SetReceiveTimeout(100);
    const auto start = Clock::now();
    const ClientEvent event = engine.Await([](TModbusClient& c) { c.ReadHoldingRegisters(0, 2); });
    EXPECT_EQ(event.text, "HoldingRegistersRead 0 2 [0 0]");
    EXPECT_EQ(event.info.Reply, srNone);
    EXPECT_EQ(event.info.Retries, 3u);
    EXPECT_GE(Clock::now() - start, Millis{300});
}

// pymodbus serves the serial-line diagnostics, identification and file records too.
class ClientAgainstPymodbus : public ClientAgainstPeer {};

TEST_P(ClientAgainstPymodbus, DiagnosticsStatusAndFileRecords) {
    const ClientEvent status = engine->Await([](TModbusClient& c) { c.ReadExceptionStatus(); });
    EXPECT_EQ(status.info.Reply, srNormalReply);
    EXPECT_THAT(status.text, HasSubstr("ExceptionStatusRead ["));

    struct Case {
        TDiagnosticAction action;
        TServerReply reply;
    };
    // Every action is expected to be answered normally. The event text carries each action's
    // number.
    const std::vector<Case> actions = {
        {daReturnQueryData, srNormalReply},
        {daRestartCommsOption, srNormalReply},
        {daRestartCommsOptionAndClearEventLog, srNormalReply},
        {daReturnDiagnosticRegister, srNormalReply},
        {daClearCountersAndDiagnosticRegister, srNormalReply},
        {daReturnBusMessageCount, srNormalReply},
        {daReturnServerMessageCount, srNormalReply},
        {daReturnBusCharacterOverrunCount, srNormalReply},
        {daClearOverrunCounterAndFlag, srNormalReply},
    };
    for (const Case& c : actions) {
        const ClientEvent event =
            engine->Await([&](TModbusClient& client) { client.Diagnostics(c.action); });
        EXPECT_THAT(event.text, HasSubstr("Diagnostics " + std::to_string(c.action) + " "));
        EXPECT_EQ(event.info.Reply, c.reply) << event.text;
    }

    TModbusFileRecordList records;
    // Two records, 4:1 with two registers and 5:9 with one. The event prints the values in
    // decimal, so 0x1234 shows as 4660, 0x5678 as 22136 and 0x0042 as 66.
    records.Add(4, 1, {0x1234, 0x5678});
    records.Add(5, 9, {0x0042});
    const ClientEvent written =
        engine->Await([&](TModbusClient& c) { c.WriteFileRecord(records); });
    EXPECT_EQ(written.text, "FileRecordWrite 4:1[4660 22136] 5:9[66]");
    EXPECT_EQ(written.info.Reply, srNormalReply);
    // pymodbus answers a read with no records at all, which does not fit the request.
    const ClientEvent read = engine->Await([&](TModbusClient& c) { c.ReadFileRecord(records); });
    // Because the reply does not fit the request, the read values stay zero and the reply counts
    // as unmatched.
    EXPECT_EQ(read.text, "FileRecordRead 4:1[0 0] 5:9[0]");
    EXPECT_EQ(read.info.Reply, srUnmatchedReply);

    // A server that follows the Modbus rules does not answer this one.
    engine->connection.SetReceiveTimeout(200);
    const ClientEvent listenOnly =
        engine->Await([](TModbusClient& c) { c.Diagnostics(daForceListenOnlyMode); });
    // No reply within 200 ms gives srNone.
    EXPECT_EQ(listenOnly.info.Reply, srNone);
}

// Only the pymodbus lines: entries 2, 3 and 5 of AllPeerLines.
INSTANTIATE_TEST_SUITE_P(Peers, ClientAgainstPymodbus,
                         ::testing::Values(AllPeerLines()[2], AllPeerLines()[3], AllPeerLines()[5]),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quelnet::test
