// The client's register and bit requests over a line: the query each sends, how each reply is
// checked and reported, argument checks, and the component around them (binding, addresses,
// exception texts, the consecutive-timeout supervision).
#include "client_fixture.h"
#include "quelnet/quelnet_error.h"

#include <gmock/gmock.h>

namespace quelnet::test {
namespace {

using ::testing::ElementsAre;

// Builds the reported form of a list of count zeros, so a read that gave no values can be matched
// against its whole event text.
std::string Zeros(int count) {
    return Join(std::vector<int>(static_cast<std::size_t>(count), 0));
}

// Names each instantiation RTU for tmRTU and ASCII for anything else, so a failing case shows the
// framing it ran under.
std::string CaseName(const ::testing::TestParamInfo<TTransmissionMode>& info) {
    return info.param == tmRTU ? "RTU" : "ASCII";
}

class ClientRequests : public ScriptedClientTest,
                       public ::testing::WithParamInterface<TTransmissionMode> {
protected:
    // The mode is set before OpenAndSettle because an active connection refuses a transmission
    // mode change. Each test in the suite therefore runs once per framing.
    void SetUp() override {
        ClientTest::SetUp();
        connection->SetTransmissionMode(GetParam());
        OpenAndSettle();
    }
};

// Each case pairs a request with the query data it should send, the reply the peer gives, and the
// reply kind and event text expected. Worked decodes: registers 0x000D 0x1234 give 13 and 4660,
// and 0x044A 0x044B give 1098 and 1099. Nine inputs from 0x81 0xFF are taken low bit first, so 1 0
// 0 0 0 0 0 1 come from the first byte and only bit 0 of the second byte is used.
TEST_P(ClientRequests, EachRequestSendsItsQueryAndReportsAGoodReply) {
    const std::vector<RequestCase> cases = {
        {"read coils",
         [](TModbusClient& c) { c.ReadCoils(10, 3); },
         {0x01, 0x00, 0x0A, 0x00, 0x03},
         {0x01, 0x01, 0x05},
         srNormalReply,
         "CoilsRead 10 3 [1 0 1]"},
        {"read discrete inputs, high bits of the last byte ignored",
         [](TModbusClient& c) { c.ReadDiscreteInputs(0, 9); },
         {0x02, 0x00, 0x00, 0x00, 0x09},
         {0x02, 0x02, 0x81, 0xFF},
         srNormalReply,
         "DiscreteInputsRead 0 9 [1 0 0 0 0 0 0 1 1]"},
        {"read holding registers",
         [](TModbusClient& c) { c.ReadHoldingRegisters(4, 2); },
         {0x03, 0x00, 0x04, 0x00, 0x02},
         {0x03, 0x04, 0x00, 0x0D, 0x12, 0x34},
         srNormalReply,
         "HoldingRegistersRead 4 2 [13 4660]"},
        {"odd byte count rounded down",
         [](TModbusClient& c) { c.ReadHoldingRegisters(4, 2); },
         {0x03, 0x00, 0x04, 0x00, 0x02},
         {0x03, 0x05, 0x00, 0x0D, 0x12, 0x34, 0x00},
         srNormalReply,
         "HoldingRegistersRead 4 2 [13 4660]"},
        {"read input registers",
         [](TModbusClient& c) { c.ReadInputRegisters(98, 2); },
         {0x04, 0x00, 0x62, 0x00, 0x02},
         {0x04, 0x04, 0x04, 0x4A, 0x04, 0x4B},
         srNormalReply,
         "InputRegistersRead 98 2 [1098 1099]"},
        {"write coil on",
         [](TModbusClient& c) { c.WriteSingleCoil(7, true); },
         {0x05, 0x00, 0x07, 0xFF, 0x00},
         {0x05, 0x00, 0x07, 0xFF, 0x00},
         srNormalReply,
         "SingleCoilWrite 7 1"},
        {"write coil off",
         [](TModbusClient& c) { c.WriteSingleCoil(7, false); },
         {0x05, 0x00, 0x07, 0x00, 0x00},
         {0x05, 0x00, 0x07, 0x00, 0x00},
         srNormalReply,
         "SingleCoilWrite 7 0"},
        {"write register",
         [](TModbusClient& c) { c.WriteSingleRegister(100, 1); },
         {0x06, 0x00, 0x64, 0x00, 0x01},
         {0x06, 0x00, 0x64, 0x00, 0x01},
         srNormalReply,
         "SingleRegisterWrite 100 1"},
        {"write nine coils",
         [](TModbusClient& c) {
             // The nine bits pack low bit first: true false true true false false true true is
             // 0b11001101 = 0xCD. The ninth bit goes alone into 0x01, which makes the byte count
             // 2.
             c.WriteMultipleCoils(19, {true, false, true, true, false, false, true, true, true});
         },
         {0x0F, 0x00, 0x13, 0x00, 0x09, 0x02, 0xCD, 0x01},
         {0x0F, 0x00, 0x13, 0x00, 0x09},
         srNormalReply,
         "MultipleCoilsWrite 19 9 [1 0 1 1 0 0 1 1 1]"},
        {"write registers",
         [](TModbusClient& c) {
             // After a byte count of 4, each register goes high byte first: 10 is 0x00 0x0A and
             // 258 is 0x01 0x02.
             c.WriteMultipleRegisters(1, {10, 258});
         },
         {0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02},
         {0x10, 0x00, 0x01, 0x00, 0x02},
         srNormalReply,
         "MultipleRegistersWrite 1 2 [10 258]"},
        {"mask write",
         [](TModbusClient& c) { c.MaskWriteSingleRegister(4, 0x00F2, 0x0025); },
         {0x16, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x25},
         {0x16, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x25},
         srNormalReply,
         "SingleRegisterMaskWrite 4 242 37"},
        {"read and write registers",
         [](TModbusClient& c) { c.ReadWriteMultipleRegisters(3, 2, 14, {255}); },
         {0x17, 0x00, 0x03, 0x00, 0x02, 0x00, 0x0E, 0x00, 0x01, 0x02, 0x00, 0xFF},
         {0x17, 0x04, 0x00, 0xFE, 0x0A, 0xCD},
         srNormalReply,
         "MultipleRegistersReadWrite 3 2 [254 2765] 14 1 [255]"},
    };
    // In the combined case the query carries read start 3 and count 2, then write start 14 (0x0E),
    // count 1, byte count 2 and value 0x00FF. The reply's four bytes decode to 254 and 2765. A
    // byte count of 5 holds only two whole registers, so that case reports the same two values as
    // a count of 4.
    RunCases(cases);
}

// A reply that parses but contradicts its query is reported as srUnmatchedReply and still raises
// the request's event. Read values are left at zero where the reply could not supply them, and
// write events repeat the values that were sent.
TEST_P(ClientRequests, AReplyThatDoesNotFitItsQueryIsUnmatched) {
    // Query for two holding registers from address 0, shared by the first three cases.
    const Bytes readTwo = {0x03, 0x00, 0x00, 0x00, 0x02};
    // Query switching coil 7 on: 0xFF00 is the on value here and 0x0000 the off value, as in the
    // write-coil cases above.
    const Bytes coilOn = {0x05, 0x00, 0x07, 0xFF, 0x00};
    // Register decoding goes as far as the bytes allow, but nine bits with byte count 2 and one
    // data byte are all reported as 0. An exception flag (0x83) on a reply as long as a normal one
    // counts as unmatched, not as an exception reply.
    const std::vector<RequestCase> cases = {
        {"byte count too small",
         [](TModbusClient& c) { c.ReadHoldingRegisters(0, 2); },
         readTwo,
         {0x03, 0x02, 0x00, 0x07},
         srUnmatchedReply,
         "HoldingRegistersRead 0 2 [0 0]"},
        // The error check is not data: a reply cut short after its byte count must not lend its
        // check bytes as the last value.
        {"reply shorter than its byte count",
         [](TModbusClient& c) { c.ReadHoldingRegisters(0, 2); },
         readTwo,
         {0x03, 0x04, 0x00, 0x07},
         srUnmatchedReply,
         "HoldingRegistersRead 0 2 [7 0]"},
        {"exception flag on a reply of full length",
         [](TModbusClient& c) { c.ReadHoldingRegisters(0, 2); },
         readTwo,
         {0x83, 0x04, 0x00, 0x07, 0x00, 0x08},
         srUnmatchedReply,
         "HoldingRegistersRead 0 2 [0 0]"},
        {"coil byte count",
         [](TModbusClient& c) { c.ReadCoils(0, 9); },
         {0x01, 0x00, 0x00, 0x00, 0x09},
         {0x01, 0x01, 0xFF},
         srUnmatchedReply,
         "CoilsRead 0 9 [0 0 0 0 0 0 0 0 0]"},
        {"coil bytes missing",
         [](TModbusClient& c) { c.ReadDiscreteInputs(0, 9); },
         {0x02, 0x00, 0x00, 0x00, 0x09},
         {0x02, 0x02, 0xFF},
         srUnmatchedReply,
         "DiscreteInputsRead 0 9 [0 0 0 0 0 0 0 0 0]"},
        {"coil value not echoed",
         [](TModbusClient& c) { c.WriteSingleCoil(7, true); },
         coilOn,
         {0x05, 0x00, 0x07, 0x00, 0x00},
         srUnmatchedReply,
         "SingleCoilWrite 7 1"},
        {"coil echo cut short",
         [](TModbusClient& c) { c.WriteSingleCoil(7, true); },
         coilOn,
         {0x05, 0x00, 0x07},
         srUnmatchedReply,
         "SingleCoilWrite 7 1"},
        {"other register written",
         [](TModbusClient& c) { c.WriteSingleRegister(100, 1); },
         {0x06, 0x00, 0x64, 0x00, 0x01},
         {0x06, 0x00, 0x65, 0x00, 0x01},
         srUnmatchedReply,
         "SingleRegisterWrite 100 1"},
        {"other count written",
         [](TModbusClient& c) {
             // The echo says count 1 where 2 registers were written, so the count alone fails the
             // check.
             c.WriteMultipleRegisters(1, {10, 258});
         },
         {0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02},
         {0x10, 0x00, 0x01, 0x00, 0x01},
         srUnmatchedReply,
         "MultipleRegistersWrite 1 2 [10 258]"},
        {"other coil start",
         [](TModbusClient& c) { c.WriteMultipleCoils(3, {true}); },
         {0x0F, 0x00, 0x03, 0x00, 0x01, 0x01, 0x01},
         {0x0F, 0x00, 0x04, 0x00, 0x01},
         srUnmatchedReply,
         "MultipleCoilsWrite 3 1 [1]"},
        {"other or mask",
         [](TModbusClient& c) { c.MaskWriteSingleRegister(4, 0x00F2, 0x0025); },
         {0x16, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x25},
         {0x16, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x26},
         srUnmatchedReply,
         "SingleRegisterMaskWrite 4 242 37"},
        {"read part of the wrong size",
         [](TModbusClient& c) { c.ReadWriteMultipleRegisters(3, 2, 14, {255}); },
         {0x17, 0x00, 0x03, 0x00, 0x02, 0x00, 0x0E, 0x00, 0x01, 0x02, 0x00, 0xFF},
         {0x17, 0x02, 0x00, 0xFE},
         srUnmatchedReply,
         "MultipleRegistersReadWrite 3 2 [0 0] 14 1 [255]"},
    };
    // The read-and-write case fails because reading 2 registers needs byte count 4 and the reply
    // gives 2. The written list is still reported as [255].
    RunCases(cases);
}

// Every test above runs twice, first with RTU framing and then with ASCII.
INSTANTIATE_TEST_SUITE_P(Modes, ClientRequests, ::testing::Values(tmRTU, tmASCII), CaseName);

// Plain fixture without the per-mode setup; each test opens the line itself, some after changing
// settings that only a closed connection accepts.
class Client : public ClientTest {};

// Whole RTU frames, check bytes included, are compared for an 18-register poll and a register
// write, so any change in framing shows here.
TEST_F(Client, TheGaugeRequestsGoOutAsTheyAlwaysHave) {
    OpenAndSettle();
    const Bytes poll = {0x01, 0x03, 0x00, 0x00, 0x00, 0x12, 0xC5, 0xC7};
    const Bytes key = {0x01, 0x06, 0x00, 0x64, 0x00, 0x01, 0x09, 0xD5};
    // Reply data: byte count 36 for 18 registers, register i holding the value i as 0x00 i.
    Bytes block = {0x03, 36};
    for (int i = 0; i < 18; ++i) {
        block.push_back(0);
        block.push_back(static_cast<std::uint8_t>(i));
    }
    int tag = 0;
    // The pointer passed as the last argument comes back unchanged as UserData in the event's
    // info.
    const auto read = Exchange([&] { modbus.ReadHoldingRegisters(0, 18, &tag); }, Rtu(1, block));
    EXPECT_EQ(read.query, poll);
    EXPECT_EQ(read.Texts()[0],
              "HoldingRegistersRead 0 18 [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17]");
    EXPECT_EQ(read.events[0].info.UserData, &tag);
    EXPECT_EQ(read.events[0].info.Address, 1);
    // Retries counts attempts, so 1 means the first attempt was answered.
    EXPECT_EQ(read.events[0].info.Retries, 1u);
    // key serves as both query and reply, because a register write is answered by echoing it.
    const auto write = Exchange([&] { modbus.WriteSingleRegister(100, 1); }, key);
    EXPECT_EQ(write.query, key);
    EXPECT_EQ(write.events[0].info.Reply, srNormalReply);
    // Successive requests draw consecutive IDs.
    EXPECT_EQ(write.events[0].info.ID, read.events[0].info.ID + 1);
}

TEST_F(Client, EveryOutcomeReachesTheEventWithZeroValues) {
    // With two attempts allowed, Retries shows which outcomes are retried: silence and an invalid
    // frame use both attempts, and an exception reply or a reply to another function ends after
    // the first.
    connection->SetMaxRetries(2);
    OpenAndSettle();
    struct Case {
        const char* name;
        std::optional<Bytes> answer;
        TServerReply reply;
        std::uint32_t retries;
        TServerException exception;
        std::uint8_t code;
    };
    // The exception reply carries code 2, which maps to seIllegalDataAddress. The garbage case is
    // a frame cut short that the connection cannot accept.
    const std::vector<Case> cases = {
        {"silence", std::nullopt, srNone, 2, seUnknown, 0},
        {"garbage", Bytes{0x01, 0x03, 0x24, 0x00}, srInvalidFrame, 2, seUnknown, 0},
        {"exception reply", Rtu(1, {0x83, 0x02}), srExceptionReply, 1, seIllegalDataAddress, 2},
        {"other function", Rtu(1, {0x04, 0x02, 0x00, 0x01}), srUnmatchedReply, 1, seUnknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every attempt gets the same answer.
        const std::size_t first = peer->Frames().size();
        // index counts frames since the peer started. Subtracting first keeps frames from earlier
        // cases from using up this case's n answers.
        peer->OnFrame([answer = c.answer, first, n = c.retries](const Bytes&, std::size_t index) {
            return answer && index - first < n ? std::vector<Chunk>{{*answer}}
                                               : std::vector<Chunk>{};
        });
        // std::nullopt leaves the answering to the OnFrame handler installed above.
        const auto result = Exchange([&] { modbus.ReadHoldingRegisters(0, 18); }, std::nullopt);
        // Whatever the outcome, the read event is raised with all 18 values zero and is followed
        // by the processed event.
        EXPECT_THAT(result.Texts(),
                    ElementsAre("HoldingRegistersRead 0 18 " + Zeros(18), "Processed 3 0"));
        const TTransactionInfo& info = result.events[0].info;
        EXPECT_EQ(info.Reply, c.reply);
        EXPECT_EQ(info.Retries, c.retries);
        EXPECT_EQ(info.Exception, c.exception);
        EXPECT_EQ(info.ExceptionCode, c.code);
    }
}

TEST_F(Client, ArgumentsAreCheckedBeforeAnythingIsQueued) {
    OpenAndSettle();
    struct Case {
        const char* name;
        std::function<void(TModbusClient&)> issue;
        std::string error; // empty: accepted
    };
    // One more than the 123 registers a multiple write accepts.
    const TRegValues many(124, 0);
    // One more than the 1976 coils a multiple write accepts.
    const TBitValues bits(1977, false);
    // Range traces: start 65535 with count 1 ends on the last address and passes, while count 2
    // would reach 65536. Inputs from 65530 with count 7 likewise run past 65535. Read-write
    // accepts up to 125 registers to read but only 121 to write.
    const std::vector<Case> cases = {
        {"no registers", [](TModbusClient& c) { c.ReadHoldingRegisters(0, 0); },
         "Register count must be between 1 and 125"},
        {"126 registers", [](TModbusClient& c) { c.ReadHoldingRegisters(0, 126); },
         "Register count must be between 1 and 125"},
        {"last register", [](TModbusClient& c) { c.ReadHoldingRegisters(65535, 1); }, ""},
        {"past the last register", [](TModbusClient& c) { c.ReadHoldingRegisters(65535, 2); },
         "Starting register index is invalid (65535)"},
        {"126 input registers", [](TModbusClient& c) { c.ReadInputRegisters(0, 126); },
         "Register count must be between 1 and 125"},
        {"2008 coils", [](TModbusClient& c) { c.ReadCoils(0, 2008); }, ""},
        {"2009 coils", [](TModbusClient& c) { c.ReadCoils(0, 2009); },
         "Discrete i/o count must be between 1 and 2008"},
        {"inputs past the end", [](TModbusClient& c) { c.ReadDiscreteInputs(65530, 7); },
         "Starting discrete i/o index is invalid (65530)"},
        {"no coils to write", [](TModbusClient& c) { c.WriteMultipleCoils(0, {}); },
         "Discrete i/o count must be between 1 and 1976"},
        {"1977 coils to write", [&](TModbusClient& c) { c.WriteMultipleCoils(0, bits); },
         "Discrete i/o count must be between 1 and 1976"},
        {"coils past the end",
         [](TModbusClient& c) {
             c.WriteMultipleCoils(65535, {true, true});
         },
         "Starting discrete i/o index is invalid (65535)"},
        {"no registers to write", [](TModbusClient& c) { c.WriteMultipleRegisters(0, {}); },
         "Register count must be between 1 and 123"},
        {"124 registers to write", [&](TModbusClient& c) { c.WriteMultipleRegisters(0, many); },
         "Register count must be between 1 and 123"},
        {"registers past the end",
         [](TModbusClient& c) {
             c.WriteMultipleRegisters(65535, {1, 2});
         },
         "Starting register index is invalid (65535)"},
        {"nothing to read", [](TModbusClient& c) { c.ReadWriteMultipleRegisters(0, 0, 0, {1}); },
         "Register count must be between 1 and 125"},
        {"read past the end",
         [](TModbusClient& c) { c.ReadWriteMultipleRegisters(65535, 2, 0, {1}); },
         "Starting register index is invalid (65535)"},
        {"nothing to write", [](TModbusClient& c) { c.ReadWriteMultipleRegisters(0, 1, 0, {}); },
         "Register count must be between 1 and 121"},
        {"122 to write",
         [&](TModbusClient& c) { c.ReadWriteMultipleRegisters(0, 1, 0, TRegValues(122, 0)); },
         "Register count must be between 1 and 121"},
        {"write past the end",
         [](TModbusClient& c) {
             c.ReadWriteMultipleRegisters(0, 1, 65535, {1, 2});
         },
         "Starting register index is invalid (65535)"},
    };
    std::uint32_t accepted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty error string marks a call that was accepted.
        EXPECT_EQ(ErrorOf([&] { c.issue(modbus); }), c.error);
        accepted += c.error.empty() ? 1 : 0;
    }
    // Only "last register" and "2008 coils" are accepted and take IDs 0 and 1, so the next request
    // must get ID 2.
    EXPECT_EQ(modbus.ReadHoldingRegisters(0, 1), accepted) << "refused requests drew no ID";
}

// The same message covers a bound connection that is not yet open and no connection at all.
TEST_F(Client, RequestsNeedABoundOpenConnection) {
    const std::string noConnection = "There is no active connection";
    EXPECT_EQ(ErrorOf([&] { modbus.ReadCoils(0, 1); }), noConnection);
    // CheckDisconnected passes while the bound connection is still closed.
    EXPECT_EQ(ErrorOf([&] { modbus.CheckDisconnected(); }), "");
    OpenAndSettle();
    EXPECT_EQ(ErrorOf([&] { modbus.CheckConnected(); }), "");
    EXPECT_EQ(ErrorOf([&] { modbus.CheckDisconnected(); }), "Client must be disconnected");
    // Unbinds while the connection stays open.
    modbus.SetConnection(nullptr);
    EXPECT_EQ(ErrorOf([&] { modbus.WriteSingleRegister(0, 1); }), noConnection);
    modbus.SetConnection(connection.get());
    // Both refused requests drew no ID, so the first accepted one gets 0.
    EXPECT_EQ(modbus.ReadCoils(0, 1), 0u) << "the refused requests drew no ID";
}

TEST_F(Client, BindingFollowsTheConnectionsLife) {
    auto other = std::make_unique<TModbusConnection>();
    EXPECT_EQ(connection->ClientCount(), 2); // the fixture's recording client and this one
    // Rebinding moves the client: it leaves the old connection's list and joins the new one.
    modbus.SetConnection(other.get());
    EXPECT_EQ(connection->ClientCount(), 1);
    EXPECT_EQ(other->ClientCount(), 1);
    // Destroying a connection clears the Connection of each client bound to it.
    other.reset();
    EXPECT_EQ(modbus.Connection(), nullptr) << "the client forgot the freed connection";
    {
        // A client destroyed while still bound removes itself from the connection's list.
        TModbusClient transient;
        transient.SetConnection(connection.get());
        EXPECT_EQ(connection->ClientCount(), 2);
    }
    EXPECT_EQ(connection->ClientCount(), 1) << "a freed client unregisters";
}

// After OnCoilsRead is assigned to OnDiscreteInputsRead and then cleared, OnDiscreteInputsRead
// still works. The assignment copied the handler and did not link the two events.
TEST(Events, AnEventTakesAHandlerAnotherEventHolds) {
    TModbusClient client;
    int raised = 0;
    client.OnCoilsRead = [&](TModbusClient&, const TTransactionInfo&, std::uint16_t, std::uint16_t,
                             const TBitValues&) { ++raised; };
    client.OnDiscreteInputsRead = client.OnCoilsRead;
    client.OnCoilsRead = nullptr;
    EXPECT_FALSE(client.OnCoilsRead);
    ASSERT_TRUE(client.OnDiscreteInputsRead);
    client.OnDiscreteInputsRead(client, TTransactionInfo{}, 0, 0, TBitValues{});
    // Calling the cleared event raises nothing, so only the call through OnDiscreteInputsRead is
    // counted.
    client.OnCoilsRead(client, TTransactionInfo{}, 0, 0, TBitValues{});
    EXPECT_EQ(raised, 1) << "raising an event without a handler does nothing";
}

// Codes 1 to 8 have fixed texts, and 0, 9 and 255 fall back to "Unknown exception code".
TEST_F(Client, ExceptionCodesHaveTextsThatAHandlerMayReplace) {
    const std::vector<std::string> texts = {"Unknown exception code", "Illegal command",
                                            "Illegal data address",   "Illegal data value",
                                            "Server failure",         "Acknowledge",
                                            "Server is busy",         "Negative acknowledge",
                                            "Memory parity error",    "Unknown exception code"};
    for (std::size_t code = 0; code < texts.size(); ++code) {
        EXPECT_EQ(modbus.ExceptionCodeToStr(static_cast<std::uint8_t>(code)), texts[code]);
    }
    EXPECT_EQ(modbus.ExceptionCodeToStr(255), "Unknown exception code");
    // The handler gets the default text in description and may rewrite it. Codes it leaves alone
    // keep their text, as code 2 shows.
    modbus.OnTranslateExceptionCode = [](TModbusClient&, std::uint8_t code,
                                         std::string& description) {
        if (code == 0x0B) {
            description = "Gateway target failed (" + description + ")";
        }
    };
    EXPECT_EQ(modbus.ExceptionCodeToStr(0x0B), "Gateway target failed (Unknown exception code)");
    EXPECT_EQ(modbus.ExceptionCodeToStr(2), "Illegal data address");
}

// Trace with 3 attempts per request and limit 5: the first silent read adds 3 timeouts. The second
// adds 3 more, and 6 passes 5, so ConsecutiveTimeoutLimitExceed follows the processed event and
// the count restarts at 0.
TEST_F(Client, TheSupervisionCountsFailedAttempts) {
    connection->SetReceiveTimeout(30);
    connection->SetMaxRetries(3);
    modbus.SetMaxConsecutiveTimeouts(5);
    OpenAndSettle();
    // One coil read that the peer never answers; each of its attempts times out after 30 ms.
    const auto silent = [&] { return Exchange([&] { modbus.ReadCoils(0, 1); }, std::nullopt); };
    // Below the limit only the read and processed events appear.
    EXPECT_EQ(silent().events.size(), 2u);
    EXPECT_EQ(modbus.ConsecutiveTimeoutCount(), 3u);
    EXPECT_THAT(silent().Texts(),
                ElementsAre("CoilsRead 0 1 [0]", "Processed 1 0", "ConsecutiveTimeoutLimitExceed"));
    EXPECT_EQ(modbus.ConsecutiveTimeoutCount(), 0u);

    silent();
    EXPECT_EQ(modbus.ConsecutiveTimeoutCount(), 3u);
    // Exception code 2 on a coil read (0x81) counts as an answer.
    Exchange([&] { modbus.ReadCoils(0, 1); }, Rtu(1, {0x81, 0x02}));
    EXPECT_EQ(modbus.ConsecutiveTimeoutCount(), 0u) << "an exception reply is an answer";

    silent();
    modbus.SetMaxConsecutiveTimeouts(0);
    EXPECT_EQ(modbus.ConsecutiveTimeoutCount(), 0u) << "a new limit starts a new count";
    // With limit 0, the 3 timeouts of a single silent read are enough to raise the limit event.
    EXPECT_EQ(silent().events.back().text, "ConsecutiveTimeoutLimitExceed");

    // Any negative limit is stored as -1 and switches the supervision off.
    modbus.SetMaxConsecutiveTimeouts(-5);
    EXPECT_EQ(modbus.MaxConsecutiveTimeouts(), -1);
    EXPECT_EQ(silent().events.size(), 2u);
    EXPECT_EQ(modbus.ConsecutiveTimeoutCount(), 0u) << "switched off, nothing is counted";
    modbus.SetMaxConsecutiveTimeouts(100);
    silent();
    // Clears the 3 timeouts gathered under the new limit of 100.
    modbus.ClearConsecutiveTimeoutCounter();
    EXPECT_EQ(modbus.ConsecutiveTimeoutCount(), 0u);
}

// A throwing handler ends that request's completion: its message goes to the shown-error list, no
// processed event follows, and the next queued request still completes.
TEST_F(Client, AFailingHandlerEndsTheCompletionAndTheNextOneRuns) {
    OpenAndSettle();
    modbus.OnCoilsRead = [](auto&&...) { throw std::runtime_error("handler failed"); };
    // The peer answers any frame with one data byte 0x01 under the query's own function code, so
    // both reads get a normal reply.
    peer->OnFrame([](const Bytes& frame, std::size_t) {
        return std::vector<Chunk>{{Rtu(1, {frame[1], 0x01, 0x01})}};
    });
    modbus.ReadCoils(0, 1);
    modbus.ReadDiscreteInputs(0, 1);
    // Only the discrete-input read reaches its processed event.
    ASSERT_TRUE(WaitForProcessed(1));
    EXPECT_EQ(shownErrors, std::vector<std::string>{"handler failed"});
    ASSERT_EQ(events.all.size(), 2u) << "no processed event for the failed completion";
    // The coil read logs nothing, because its handler is the throwing one.
    EXPECT_EQ(events.all[0].text, "DiscreteInputsRead 0 1 [1]");
}

TEST_F(Client, TwoClientsShareTheQueueInIssueOrder) {
    TModbusClient second;
    second.SetConnection(connection.get());
    second.SetServerAddress(2);
    EventLog secondEvents;
    secondEvents.Attach(second);
    OpenAndSettle();
    // Slow answers keep the later requests waiting in the queue.
    peer->OnFrame([](const Bytes& frame, std::size_t) {
        // Each answer echoes a write of register 1 with value 2 from the query's own address,
        // delayed by 40 ms.
        return std::vector<Chunk>{{Rtu(frame[0], {0x06, 0x00, 0x01, 0x00, 0x02}), Millis{40}}};
    });
    std::vector<std::uint32_t> ids;
    // Requests alternate between the clients, so the line must see addresses 1, 2, 1, 2, and each
    // event must carry the ID returned when its request was issued.
    for (int i = 0; i < 2; ++i) {
        ids.push_back(modbus.WriteSingleRegister(1, 2));
        ids.push_back(second.WriteSingleRegister(1, 2));
    }
    ASSERT_TRUE(PumpUntil([&] { return events.processed + secondEvents.processed == 4; }));
    std::vector<std::uint8_t> addresses;
    for (const Frame& f : peer->Frames()) {
        addresses.push_back(f.bytes[0]);
    }
    EXPECT_THAT(addresses, ElementsAre(1, 2, 1, 2));
    EXPECT_EQ(events.all[0].info.ID, ids[0]);
    EXPECT_EQ(events.all[2].info.ID, ids[2]);
    EXPECT_EQ(secondEvents.all[0].info.ID, ids[1]);

    // This round checks what a server address change does to requests already issued.
    peer->ClearReceived();
    modbus.WriteSingleRegister(1, 2);
    second.WriteSingleRegister(1, 2);
    modbus.WriteSingleRegister(1, 2);
    second.WriteSingleRegister(1, 2);
    ASSERT_TRUE(peer->WaitForFrames(1, Millis{3000}));
    modbus.SetServerAddress(3); // the first one is on the line, the other waits
    // The second client's two new requests complete and bring its processed count to 4.
    ASSERT_TRUE(PumpUntil([&] { return secondEvents.processed == 4; }));
    // Extra pumping gives any late report for the first client time to appear.
    Pump(Millis{100});
    EXPECT_EQ(events.processed, 2u) << "neither the running nor the waiting one was reported";
    addresses.clear();
    for (const Frame& f : peer->Frames()) {
        addresses.push_back(f.bytes[0]);
    }
    // The first client's running request went out at address 1, and its waiting request was
    // dropped before it was sent.
    EXPECT_THAT(addresses, ElementsAre(1, 2, 2));
}

TEST_F(Client, ABroadcastIsSentAndNeverReported) {
    connection->SetTurnaroundDelay(100); // two frames the peer can tell apart
    OpenAndSettle();
    // Server address 0 makes each request a broadcast.
    modbus.SetServerAddress(0);
    modbus.WriteSingleRegister(100, 1);
    modbus.WriteMultipleCoils(0, {true});
    ASSERT_TRUE(peer->WaitForFrames(2, Millis{3000}));
    // Pumping a further 100 ms shows that no event arrives after the frames go out.
    Pump(Millis{100});
    EXPECT_EQ(peer->Frames()[0].bytes, Rtu(0, {0x06, 0x00, 0x64, 0x00, 0x01}));
    EXPECT_TRUE(events.all.empty());
}

} // namespace
} // namespace quelnet::test
