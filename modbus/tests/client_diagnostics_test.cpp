// The client's diagnostics, identification and custom requests over a line: the query each
// sends, how each reply is checked and reported.
#include "client_fixture.h"

namespace quelnet::test {
namespace {

// Runs on the scripted line in memory, so the request and reply cases need no pseudo-terminal
// timing.
class ClientDiagnostics : public ScriptedClientTest {
protected:
    void SetUp() override {
        // ScriptedClientTest has no SetUp of its own, so ClientTest's runs. The OpenAndSettle
        // called next is ScriptedClientTest's, which opens the connection without pumping.
        ClientTest::SetUp();
        OpenAndSettle();
    }
};

// Makes a RequestCase issue callback; the action is captured by value so that the lambda stays
// valid after the call returns.
std::function<void(TModbusClient&)> Diagnose(TDiagnosticAction action) {
    return [action](TModbusClient& c) { c.Diagnostics(action); };
}

TEST_F(ClientDiagnostics, DiagnosticActionsSendTheirWordsAndReadEchoOrValue) {
    // Each case gives the expected query PDU, the peer's reply PDU, the outcome and the data event
    // text. For example, the bus message count reply words 0x01 0x2C read as 0x012C = 300. An
    // unmatched reply reports 0 as its result, and an empty reply leaves the line silent (srNone)
    // while still raising the event.
    const std::vector<RequestCase> cases = {
        {"query data echoed",
         Diagnose(daReturnQueryData),
         {0x08, 0x00, 0x00, 0xA5, 0x37},
         {0x08, 0x00, 0x00, 0xA5, 0x37},
         srNormalReply,
         "Diagnostics 0 0"},
        {"query data not echoed",
         Diagnose(daReturnQueryData),
         {0x08, 0x00, 0x00, 0xA5, 0x37},
         {0x08, 0x00, 0x00, 0xA5, 0x36},
         srUnmatchedReply,
         "Diagnostics 0 0"},
        {"restart",
         Diagnose(daRestartCommsOption),
         {0x08, 0x00, 0x01, 0x00, 0x00},
         {0x08, 0x00, 0x01, 0x00, 0x00},
         srNormalReply,
         "Diagnostics 1 0"},
        {"restart, clearing the log: told apart by the data word",
         Diagnose(daRestartCommsOptionAndClearEventLog),
         {0x08, 0x00, 0x01, 0xFF, 0x00},
         {0x08, 0x00, 0x01, 0xFF, 0x00},
         srNormalReply,
         "Diagnostics 2 0"},
        {"bus message count",
         Diagnose(daReturnBusMessageCount),
         {0x08, 0x00, 0x0B, 0x00, 0x00},
         {0x08, 0x00, 0x0B, 0x01, 0x2C},
         srNormalReply,
         "Diagnostics 6 300"},
        {"count of another sub-function",
         Diagnose(daReturnBusMessageCount),
         {0x08, 0x00, 0x0B, 0x00, 0x00},
         {0x08, 0x00, 0x0C, 0x01, 0x2C},
         srUnmatchedReply,
         "Diagnostics 6 0"},
        {"count cut short",
         Diagnose(daReturnServerBusyCount),
         {0x08, 0x00, 0x11, 0x00, 0x00},
         {0x08, 0x00, 0x11, 0x01},
         srUnmatchedReply,
         "Diagnostics 12 0"},
        {"clear overrun counter",
         Diagnose(daClearOverrunCounterAndFlag),
         {0x08, 0x00, 0x14, 0x00, 0x00},
         {0x08, 0x00, 0x14, 0x00, 0x00},
         srNormalReply,
         "Diagnostics 14 0"},
        {"listen-only mode is not answered",
         Diagnose(daForceListenOnlyMode),
         {0x08, 0x00, 0x04, 0x00, 0x00},
         {},
         srNone,
         "Diagnostics 4 0"},
    };
    // Cases run one after another on the same line, and each must yield exactly a data event
    // followed by a Processed event.
    RunCases(cases);
}

TEST_F(ClientDiagnostics, StatusAndIdentificationAreHandedOver) {
    const auto status = [](TModbusClient& c) { c.ReadExceptionStatus(); };
    const auto identify = [](TModbusClient& c) { c.ReportServerID(); };
    // Status byte 0x05 has bits 0 and 2 set, printed lowest bit first as [1 0 1 0 0 0 0 0]. The
    // identification count byte (3) must be followed by that many bytes; when bytes are missing,
    // the event gets count 0 and no data.
    const std::vector<RequestCase> cases = {
        {"exception status",
         status,
         {0x07},
         {0x07, 0x05},
         srNormalReply,
         "ExceptionStatusRead [1 0 1 0 0 0 0 0]"},
        {"exception flag on a long reply",
         status,
         {0x07},
         {0x87, 0x05, 0x00},
         srUnmatchedReply,
         "ExceptionStatusRead [0 0 0 0 0 0 0 0]"},
        {"server identification",
         identify,
         {0x11},
         {0x11, 0x03, 0x07, 0xFF, 0x41},
         srNormalReply,
         "ServerIdentificationReport 3 [7 255 65]"},
        {"identification shorter than its count",
         identify,
         {0x11},
         {0x11, 0x05, 0x07, 0xFF},
         srUnmatchedReply,
         "ServerIdentificationReport 0 []"},
    };
    RunCases(cases);
}

TEST_F(ClientDiagnostics, ACustomTransactionIsAnsweredRawThroughItsOwnEvent) {
    const Bytes reply = {0x03, 0x04, 0x00, 0x01, 0x00, 0x02};
    // The custom event carries the whole reply frame, address and check included, which is why the
    // expected text joins Rtu(1, reply). An exception reply (0xC1, which is 0x41 with its top bit
    // set) is still handed over, marked srExceptionReply.
    const std::vector<RequestCase> cases = {
        {"the query of a register read",
         [](TModbusClient& c) {
             c.InitCustomTransaction(0x03, {0x00, 0x00, 0x00, 0x02});
         },
         {0x03, 0x00, 0x00, 0x00, 0x02},
         reply,
         srNormalReply,
         "CustomTransactionComplete 3 " + Join(Rtu(1, reply)),
         true},
        {"no content check",
         [](TModbusClient& c) { c.InitCustomTransaction(0x03, {}); },
         {0x03},
         {0x03, 0xEE},
         srNormalReply,
         "CustomTransactionComplete 3 " + Join(Rtu(1, {0x03, 0xEE})),
         true},
        {"exception reply",
         [](TModbusClient& c) { c.InitCustomTransaction(0x41, {0x01}); },
         {0x41, 0x01},
         {0xC1, 0x01},
         srExceptionReply,
         "CustomTransactionComplete 65 " + Join(Rtu(1, {0xC1, 0x01})),
         true},
    };
    RunCases(cases);
    // The request data limit sits at exactly 252 bytes: 253 raises the message, while 252 raises
    // nothing.
    EXPECT_EQ(ErrorOf([&] { modbus.InitCustomTransaction(0x41, TFrameData(253, 0)); }),
              "Invalid request data size (253)");
    EXPECT_EQ(ErrorOf([&] { modbus.InitCustomTransaction(0x41, TFrameData(252, 0)); }), "");
    // An action value the client does not recognize is refused when it is issued, not sent.
    EXPECT_EQ(ErrorOf([&] { modbus.Diagnostics(static_cast<TDiagnosticAction>(15)); }),
              "Diagnostic action was not recognized");
}

TEST_F(ClientDiagnostics, APromiscuousTransactionTellsWhoAnswered) {
    // Address 0 here shows that a promiscuous transaction takes whichever server answers and
    // reports that server's address (7).
    modbus.SetServerAddress(0);
    const Bytes server7 = Rtu(7, {0x11, 0x01, 0x07});
    const auto answered = Exchange([&] { modbus.InitCustomTransaction(0x11, {}, true); }, server7);
    EXPECT_EQ(answered.query, Rtu(0, {0x11}));
    EXPECT_EQ(answered.events[0].info.Address, 7);
    EXPECT_EQ(answered.events[0].info.Reply, srNormalReply);

    // Not promiscuous: the answer of server 7 is not the one awaited.
    const auto ignored = Exchange([&] { modbus.InitCustomTransaction(0x11, {}); }, server7);
    // Without the promiscuous flag, server 7's reply is ignored, but the transaction still
    // completes with the address it was sent to and no reply.
    ASSERT_EQ(ignored.events.size(), 2u);
    EXPECT_EQ(ignored.events[0].info.Address, 0);
    EXPECT_EQ(ignored.events[0].info.Reply, srNone);
}

TEST_F(ClientDiagnostics, ACustomHandlerReadsTheTransaction) {
    Bytes query;
    // This replaces the handler that EventLog attached; the query buffer holds the whole RTU
    // frame, address and check included.
    modbus.OnCustomTransactionComplete = [&](TModbusClient&, TModbusTransaction& t, std::uint8_t) {
        const TModbusBuffer& q = t.QueryBuffer();
        query.assign(q.StartPtr(), q.StartPtr() + q.Size());
    };
    // No answer is given: the handler still gets the transaction, and Exchange returns once the
    // Processed event fires.
    Exchange([&] { modbus.InitCustomTransaction(0x2B, {0x0E, 0x01, 0x00}); }, std::nullopt);
    EXPECT_EQ(query, Rtu(1, {0x2B, 0x0E, 0x01, 0x00}));
}

} // namespace
} // namespace quelnet::test
