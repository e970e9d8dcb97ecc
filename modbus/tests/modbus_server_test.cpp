// The server processing queries handed to it directly, on an open server-mode connection:
// replies, exception codes, the order of its events, broadcasts and the defaults that refuse.
#include "engine_fixture.h"
#include "quelnet/modbus_server.h"
#include "quelnet/quelnet_error.h"

#include <gmock/gmock.h>
#include <map>
#include <set>
#include <stdexcept>

namespace quelnet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Formats bytes as uppercase two-digit hex separated by single spaces, so a trace or a failed
// comparison shows the frames readably; for example {0x0A, 0xFF} gives "0A FF".
std::string Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : bytes) {
        // A space goes only before the second and later bytes, so there is never a leading or
        // trailing space, and empty input gives an empty string.
        text += text.empty() ? "" : " ";
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

// Splits a word into two bytes, high byte first; for example 300 gives {0x01, 0x2C}, as in the
// "write register" case below.
Bytes Word(std::uint16_t value) {
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// A read or write query's pdu: function, first word, second word, then any raw bytes.
Bytes Pdu(std::uint8_t function, std::uint16_t first, std::uint16_t second,
          const Bytes& rest = {}) {
    // The parts are joined in order; for example Pdu(0x03, 10, 2) gives 03 00 0A 00 02.
    return Bytes{function} + Word(first) + Word(second) + rest;
}

// A server on an open server-mode connection; the worker waits for a line nobody writes to.
class ServerTest : public ::testing::Test {
protected:
    // Every test starts on an RTU connection; the ASCII test links again with the other mode.
    void SetUp() override { Link(tmRTU); }

    void Link(TTransmissionMode mode) {
        // The server is detached first, because the assignment below destroys the old connection
        // while the server would still be registered with it.
        // ChangingTheConnectionMovesTheRegistration shows that SetConnection moves that
        // registration.
        server.SetConnection(nullptr);
        connection = std::make_unique<TModbusConnection>();
        connection->SetPort(pty.SlavePath());
        connection->SetConnectionMode(cmServer);
        connection->SetTransmissionMode(mode);
        // The server is linked before the connection opens; processing needs the connection to be
        // open, as ProcessingNeedsAnActiveConnection shows.
        server.SetConnection(connection.get());
        connection->Open();
    }

    // Handlers that serve every address except those in `refused`, log each event and keep
    // the values in maps (absent: 0 / false).
    void ServeEverything() {
        // Every command that reaches this event is accepted and logged with its decimal function
        // code, for example "accept 3".
        server.OnAcceptCommand = [this](TModbusServer&, std::uint8_t command, bool& accept) {
            log.push_back("accept " + std::to_string(command));
            accept = true;
        };
        // Builds one permission handler per item kind, tagged with `what`. `refused` is read at
        // call time, so a test may change it after ServeEverything, as the broadcast test does.
        auto canRead = [this](const char* what) {
            return [this, what](TModbusServer&, std::uint16_t address, bool& allow) {
                log.push_back(std::string(what) + " " + std::to_string(address));
                allow = !refused.contains(address);
            };
        };
        server.OnCanReadCoil = canRead("can-read-coil");
        server.OnCanReadDiscreteInput = canRead("can-read-input");
        server.OnCanReadHoldingRegister = canRead("can-read-hr");
        server.OnCanReadInputRegister = canRead("can-read-ir");
        server.OnCanWriteCoil = [this](TModbusServer&, std::uint16_t address, bool value,
                                       TItemWriteStatus& status) {
            log.push_back("can-write-coil " + std::to_string(address) + "=" +
                          std::to_string(value));
            // A refused address answers iwsIllegalAddress, which the tests see as exception code
            // 2.
            status = refused.contains(address) ? iwsIllegalAddress : iwsAllowWrite;
        };
        server.OnCanWriteHoldingRegister = [this](TModbusServer&, std::uint16_t address,
                                                  std::uint16_t value, TItemWriteStatus& status) {
            log.push_back("can-write-hr " + std::to_string(address) + "=" + std::to_string(value));
            status = refused.contains(address) ? iwsIllegalAddress : iwsAllowWrite;
        };
        server.OnGetCoilValue = [this](TModbusServer&, std::uint16_t address, bool& value) {
            log.push_back("get-coil " + std::to_string(address));
            // std::map::operator[] gives false for an address never written and also adds that
            // address to the map.
            value = coils[address];
        };
        server.OnGetDiscreteInputValue = [this](TModbusServer&, std::uint16_t address,
                                                bool& value) {
            log.push_back("get-input " + std::to_string(address));
            // Odd addresses are on. Reading inputs 1..3 gives the bits 1, 0, 1, which pack into
            // the reply byte 0x05.
            value = address % 2 == 1;
        };
        server.OnGetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t address,
                                                  std::uint16_t& value) {
            log.push_back("get-hr " + std::to_string(address));
            value = holding[address];
        };
        server.OnGetInputRegisterValue = [this](TModbusServer&, std::uint16_t address,
                                                std::uint16_t& value) {
            log.push_back("get-ir " + std::to_string(address));
            // Address 7 gives 1007, which is 0x03EF, the value in the "read input registers" case.
            value = static_cast<std::uint16_t>(1000 + address);
        };
        server.OnSetCoilValue = [this](TModbusServer&, std::uint16_t address, bool value) {
            log.push_back("set-coil " + std::to_string(address) + "=" + std::to_string(value));
            coils[address] = value;
        };
        server.OnSetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t address,
                                                  std::uint16_t value) {
            log.push_back("set-hr " + std::to_string(address) + "=" + std::to_string(value));
            holding[address] = value;
        };
        server.OnCommandHandlerException = [this](TModbusServer&, std::uint8_t command,
                                                  TServerException exception, std::uint8_t code) {
            // Logs the command, then the exception, then the code as decimals; in every case shown
            // the exception number and the code are equal, for example "exception 3 2 2".
            log.push_back("exception " + std::to_string(command) + " " + std::to_string(exception) +
                          " " + std::to_string(code));
        };
    }

    // Processes the query `pdu` sent to `address`; returns the reply frame (empty: none).
    Bytes Process(const Bytes& pdu, std::uint8_t address = 1) {
        // Builds a received-looking frame: the address byte, the pdu, then the check that the
        // connection computes for its mode. The address is also recorded in Info.Address.
        TModbusTransaction transaction(connection->MaxFrameSize());
        TModbusBuffer& query = transaction.QueryBuffer();
        query.PutByte(address);
        query.PutBlock(pdu.data(), static_cast<int>(pdu.size()));
        connection->EmitErrorCheck(query);
        transaction.Info.Address = address;
        server.ProcessTransaction(transaction);
        const TModbusBuffer& reply = transaction.ReplyBuffer();
        // Copies Size bytes from StartPtr; the result is empty when the server builds no reply, as
        // for broadcast writes.
        return Bytes(reply.StartPtr(), reply.StartPtr() + reply.Size());
    }

    // The binary reply frame of this server (address 1) with its check.
    Bytes Reply(const Bytes& pdu) const {
        // Uses the server's own address rather than the query's, which
        // AReplyCarriesTheServersOwnAddress relies on.
        TModbusBuffer frame(connection->MaxFrameSize());
        frame.PutByte(server.Address());
        frame.PutBlock(pdu.data(), static_cast<int>(pdu.size()));
        connection->EmitErrorCheck(frame);
        return Bytes(frame.StartPtr(), frame.StartPtr() + frame.Size());
    }

    TEngineScope engine;
    PtyPair pty;
    std::unique_ptr<TModbusConnection> connection;
    // Declared after `connection`, so it is destroyed first and unregisters while the connection
    // still exists.
    TModbusServer server;
    std::vector<std::string> log;
    std::set<std::uint16_t> refused;
    // Act as the coil and holding-register stores that the set handlers fill and the get handlers
    // read.
    std::map<std::uint16_t, bool> coils;
    std::map<std::uint16_t, std::uint16_t> holding;
};

// One valid query for each of the eight supported functions. For 0x0F, 8 coils need one data byte,
// so the byte count is 1; for 0x10, 2 registers need a byte count of 4.
const std::vector<Bytes> WellFormedQueries = {
    Pdu(0x01, 0, 8),
    Pdu(0x02, 0, 8),
    Pdu(0x03, 0, 2),
    Pdu(0x04, 0, 2),
    Pdu(0x05, 3, 0xFF00),
    Pdu(0x06, 3, 77),
    Pdu(0x0F, 0, 8, {0x01, 0xAA}),
    Pdu(0x10, 0, 2, {0x04, 0x00, 0x01, 0x00, 0x02}),
};

TEST_F(ServerTest, WithoutHandlersEveryCommandIsRefusedAsIllegal) {
    for (const Bytes& query : WellFormedQueries) {
        SCOPED_TRACE(Hex(query));
        // With no handlers at all, each command is refused with code 1 and the function's high bit
        // set; for example 0x03 gives 83 01.
        EXPECT_EQ(Process(query), Reply({static_cast<std::uint8_t>(query[0] | 0x80), 0x01}));
    }
}

// Accepting commands without any permission handler refuses every item with code 2, and the value
// handlers are never reached.
TEST_F(ServerTest, AcceptingWithoutPermissionHandlersRefusesEveryItemAsIllegalAddress) {
    server.OnAcceptCommand = [](TModbusServer&, std::uint8_t, bool& accept) { accept = true; };
    bool valueAsked = false;
    server.OnGetHoldingRegisterValue = [&](TModbusServer&, std::uint16_t, std::uint16_t&) {
        valueAsked = true;
    };
    server.OnSetHoldingRegisterValue = [&](TModbusServer&, std::uint16_t, std::uint16_t) {
        valueAsked = true;
    };
    for (const Bytes& query : WellFormedQueries) {
        SCOPED_TRACE(Hex(query));
        EXPECT_EQ(Process(query), Reply({static_cast<std::uint8_t>(query[0] | 0x80), 0x02}));
    }
    EXPECT_FALSE(valueAsked);
}

TEST_F(ServerTest, FunctionsOutsideTheEightAreRefusedWithoutAskingTheApplication) {
    ServeEverything();
    // None of these is one of 1-6, 15 or 16, so each is refused with code 1 before
    // OnAcceptCommand. 0x83 already has its high bit set, so its reply function stays 0x83.
    for (const std::uint8_t function : {0x00, 0x07, 0x08, 0x11, 0x16, 0x17, 0x2B, 0x7F, 0x83}) {
        SCOPED_TRACE(function);
        log.clear();
        EXPECT_EQ(Process({function, 0x00, 0x00}),
                  Reply({static_cast<std::uint8_t>(function | 0x80), 0x01}));
        EXPECT_THAT(log, ElementsAre("exception " + std::to_string(function) + " 1 1"));
    }
}

TEST_F(ServerTest, RepliesAndExceptionCodes) {
    ServeEverything();
    // 65535 is the last register address; the "last register" case reads it.
    holding = {{10, 0x1234}, {11, 0xABCD}, {65535, 9}};
    coils = {{0, true}, {2, true}, {3, true}, {9, true}};
    struct Case {
        const char* name;
        Bytes query;
        Bytes reply; // pdu of the expected reply
    };
    // 2008 coils pack into 251 bytes. Coils 0, 2 and 3 give 0x0D in the first byte, coil 9 gives
    // bit 1 of the second byte, and the rest are 0. The reply pdu of 1 + 1 + 251 bytes fills the
    // frame, while 2009 coils would need 252 bytes and get code 3.
    Bytes allCoilBytes(251, 0);
    allCoilBytes[0] = 0x0D;
    allCoilBytes[1] = 0x02;
    // More cases: 126 registers and 124 written registers exceed the count limits and get code 3,
    // while 65535 + 2 runs past the address space and gets code 2. "byte count not compared"
    // writes 5 and 6 to registers 20 and 21 despite a byte count of 0. 1976 coils are 247 bytes,
    // echoed as 0x07B8.
    const std::vector<Case> cases = {
        {"read holding registers", Pdu(0x03, 10, 2), {0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD}},
        {"read input registers", Pdu(0x04, 7, 1), {0x04, 0x02, 0x03, 0xEF}},
        {"read coils, high bits of the last byte 0", Pdu(0x01, 0, 10), {0x01, 0x02, 0x0D, 0x02}},
        {"read discrete inputs", Pdu(0x02, 1, 3), {0x02, 0x01, 0x05}},
        {"2008 coils fill the frame", Pdu(0x01, 0, 2008), Bytes{0x01, 251} + allCoilBytes},
        {"2009 coils", Pdu(0x01, 0, 2009), {0x81, 0x03}},
        {"no coils", Pdu(0x01, 0, 0), {0x81, 0x03}},
        {"125 registers", Pdu(0x04, 0, 125), {}},
        {"126 registers", Pdu(0x04, 0, 126), {0x84, 0x03}},
        {"last register", Pdu(0x03, 65535, 1), {0x03, 0x02, 0x00, 0x09}},
        {"past the last register", Pdu(0x03, 65535, 2), {0x83, 0x02}},
        {"start without count", {0x03, 0x00, 0x0A, 0x00}, {0x83, 0x03}},
        {"bytes after the fields ignored",
         Pdu(0x03, 10, 1, {0xEE, 0xEE}),
         {0x03, 0x02, 0x12, 0x34}},
        {"write coil on", Pdu(0x05, 7, 0xFF00), {0x05, 0x00, 0x07, 0xFF, 0x00}},
        {"write coil off", Pdu(0x05, 7, 0x0000), {0x05, 0x00, 0x07, 0x00, 0x00}},
        {"write coil 0x1234", Pdu(0x05, 7, 0x1234), {0x85, 0x03}},
        {"write coil without value", {0x05, 0x00, 0x07}, {0x85, 0x03}},
        {"write register", Pdu(0x06, 300, 0xBEEF), {0x06, 0x01, 0x2C, 0xBE, 0xEF}},
        {"write registers, byte count not compared",
         Pdu(0x10, 20, 2, {0x00, 0x00, 0x05, 0x00, 0x06}),
         {0x10, 0x00, 0x14, 0x00, 0x02}},
        {"write registers, a value missing", Pdu(0x10, 20, 2, {0x04, 0x00, 0x05}), {0x90, 0x03}},
        {"124 registers", Pdu(0x10, 0, 124, {0xF8}), {0x90, 0x03}},
        {"write registers past 65535", Pdu(0x10, 65535, 2, {0x04, 0, 1, 0, 2}), {0x90, 0x02}},
        {"1976 coils",
         Pdu(0x0F, 0, 1976, Bytes{247} + Bytes(247, 0)),
         {0x0F, 0x00, 0x00, 0x07, 0xB8}},
        {"1977 coils", Pdu(0x0F, 0, 1977, {0xF8}), {0x8F, 0x03}},
        {"write coils, a byte missing", Pdu(0x0F, 0, 9, {0x02, 0xFF}), {0x8F, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes reply = Process(c.query);
        // An empty expected reply marks the 125-register read. Only its length is checked: address
        // and function, the byte count, 250 data bytes and a two-byte CRC, which is 255.
        if (c.reply.empty()) {
            EXPECT_EQ(reply.size(), 2u + 1 + 250 + 2);
        } else {
            // Compares hex text so that a mismatch prints both frames.
            EXPECT_EQ(Hex(reply), Hex(Reply(c.reply)));
        }
    }
    // Written by "write register", "write registers, byte count not compared" and "write coil
    // off", which follows "write coil on".
    EXPECT_EQ(holding[300], 0xBEEF);
    EXPECT_EQ(holding[21], 6);
    EXPECT_TRUE(coils[7] == false);
}

TEST_F(ServerTest, ReadsAskEveryPermissionBeforeAnyValue) {
    ServeEverything();
    Process(Pdu(0x03, 10, 2));
    // All permissions come before any value, in address order.
    EXPECT_THAT(
        log, ElementsAre("accept 3", "can-read-hr 10", "can-read-hr 11", "get-hr 10", "get-hr 11"));
}

TEST_F(ServerTest, ARefusedItemEndsAReadBeforeAnyValueIsAsked) {
    ServeEverything();
    refused = {11};
    // Register 11 is refused, so register 12 is never asked and no value is read; the reply
    // carries code 2.
    EXPECT_EQ(Process(Pdu(0x04, 10, 3)), Reply({0x84, 0x02}));
    EXPECT_THAT(log,
                ElementsAre("accept 4", "can-read-ir 10", "can-read-ir 11", "exception 4 2 2"));
}

TEST_F(ServerTest, AnOutOfRangeReadIsRefusedBeforeAnyItemIsAsked) {
    ServeEverything();
    // 65535 + 2 runs past the last address, so this is refused with code 2 right after acceptance,
    // before any item event.
    EXPECT_EQ(Process(Pdu(0x03, 65535, 2)), Reply({0x83, 0x02}));
    EXPECT_THAT(log, ElementsAre("accept 3", "exception 3 2 2"));
}

TEST_F(ServerTest, AFailingValueHandlerEndsAReadWithServerFailure) {
    ServeEverything();
    server.OnGetCoilValue = [this](TModbusServer&, std::uint16_t address, bool&) {
        log.push_back("get-coil " + std::to_string(address));
        throw std::runtime_error("broken");
    };
    // The throw on coil 5 ends the read with code 4, so coils 6 and 7 are never read.
    EXPECT_EQ(Process(Pdu(0x01, 5, 3)), Reply({0x81, 0x04}));
    EXPECT_THAT(log, ElementsAre("accept 1", "can-read-coil 5", "can-read-coil 6",
                                 "can-read-coil 7", "get-coil 5", "exception 1 4 4"));
}

TEST_F(ServerTest, WriteSingleCoilWithABadValueAsksNothing) {
    ServeEverything();
    // The coil value is checked before acceptance of the item, so neither a permission nor a set
    // event is raised.
    EXPECT_EQ(Process(Pdu(0x05, 7, 0x1234)), Reply({0x85, 0x03}));
    EXPECT_THAT(log, ElementsAre("accept 5", "exception 5 3 3"));
}

TEST_F(ServerTest, WriteMultipleCoilsUnpacksTheBitsInOrder) {
    ServeEverything();
    // Bits are taken least significant first. 0xCD gives coils 40 to 47 as 1,0,1,1,0,0,1,1, and
    // 0x01 gives coils 48 and 49 as 1,0.
    EXPECT_EQ(Process(Pdu(0x0F, 40, 10, {0x02, 0xCD, 0x01})), Reply({0x0F, 0x00, 40, 0x00, 10}));
    std::string written;
    for (int i = 0; i < 10; ++i) {
        written += coils[static_cast<std::uint16_t>(40 + i)] ? '1' : '0';
    }
    EXPECT_EQ(written, "1011001110");
    EXPECT_EQ(log[1], "can-write-coil 40=1");
    // Index 0 is the acceptance and indexes 1 to 10 are the ten permission checks, so the first
    // set is at index 11.
    EXPECT_EQ(log[11], "set-coil 40=1") << "every permission first";
}

TEST_F(ServerTest, AnIllegalValueAnswerWritesNothing) {
    ServeEverything();
    server.OnCanWriteHoldingRegister = [](TModbusServer&, std::uint16_t address, std::uint16_t,
                                          TItemWriteStatus& status) {
        status = address == 2 ? iwsIllegalValue : iwsAllowWrite;
    };
    // Register 2 answers iwsIllegalValue, giving code 3. Registers 0 and 1 were allowed but are
    // not written, because every permission is asked before any set.
    EXPECT_EQ(Process(Pdu(0x10, 0, 3, {0x06, 0, 1, 0, 2, 0, 3})), Reply({0x90, 0x03}));
    EXPECT_TRUE(holding.empty());
}

TEST_F(ServerTest, WritePermissionAnswersGiveTheirCodes) {
    ServeEverything();
    // Each write-permission answer maps to its exception code: illegal address to 2 and illegal
    // value to 3. Single-coil and single-register writes are checked for both.
    for (const auto& [status, code] :
         {std::pair{iwsIllegalAddress, 0x02}, std::pair{iwsIllegalValue, 0x03}}) {
        server.OnCanWriteCoil = [status](TModbusServer&, std::uint16_t, bool,
                                         TItemWriteStatus& answer) { answer = status; };
        server.OnCanWriteHoldingRegister = [status](TModbusServer&, std::uint16_t, std::uint16_t,
                                                    TItemWriteStatus& answer) { answer = status; };
        EXPECT_EQ(Process(Pdu(0x05, 1, 0xFF00)), Reply({0x85, static_cast<std::uint8_t>(code)}));
        EXPECT_EQ(Process(Pdu(0x06, 1, 2)), Reply({0x86, static_cast<std::uint8_t>(code)}));
    }
    EXPECT_TRUE(coils.empty());
    EXPECT_TRUE(holding.empty());
}

TEST_F(ServerTest, AFailingSetHandlerKeepsTheEarlierWrites) {
    ServeEverything();
    server.OnSetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t address,
                                              std::uint16_t value) {
        if (address == 6) {
            throw EQuelnetError("disk full");
        }
        holding[address] = value;
    };
    // Writes go to 5, 6 and 7. The set for 6 throws, so 5 stays written, 7 is never written, and
    // the reply carries code 4; EQuelnetError is handled like std::runtime_error.
    EXPECT_EQ(Process(Pdu(0x10, 5, 3, {0x06, 0, 1, 0, 2, 0, 3})), Reply({0x90, 0x04}));
    EXPECT_EQ(holding, (std::map<std::uint16_t, std::uint16_t>{{5, 1}}));
    EXPECT_EQ(log.back(), "exception 16 4 4");
}

TEST_F(ServerTest, ABroadcastWriteCallsTheEventsAndBuildsNoReply) {
    ServeEverything();
    // Address 0 is a broadcast. The write runs all its events but gets no reply.
    EXPECT_THAT(Process(Pdu(0x06, 4, 99), 0), IsEmpty());
    EXPECT_THAT(log, ElementsAre("accept 6", "can-write-hr 4=99", "set-hr 4=99"));
    log.clear();
    refused = {4};
    // A refused broadcast write, a bad coil value and an unknown function all stay silent. The
    // unknown function 0x2B does not even raise OnAcceptCommand.
    EXPECT_THAT(Process(Pdu(0x10, 4, 1, {0x02, 0, 1}), 0), IsEmpty());
    EXPECT_THAT(Process(Pdu(0x05, 4, 0x1234), 0), IsEmpty());
    EXPECT_THAT(Process({0x2B, 0x0E}, 0), IsEmpty());
    EXPECT_THAT(log, ElementsAre("accept 16", "can-write-hr 4=1", "accept 5"))
        << "no exception reply, so no OnCommandHandlerException";
}

TEST_F(ServerTest, ABroadcastReadStillBuildsItsReply) {
    ServeEverything();
    holding[1] = 5;
    // A broadcast read replies both on success and with an exception (count 0 gives code 3).
    EXPECT_EQ(Process(Pdu(0x03, 1, 1), 0), Reply({0x03, 0x02, 0x00, 0x05}));
    EXPECT_EQ(Process(Pdu(0x03, 1, 0), 0), Reply({0x83, 0x03}));
}

TEST_F(ServerTest, AReplyCarriesTheServersOwnAddress) {
    ServeEverything();
    server.SetAddress(9);
    // The query goes to address 42, but the reply carries the server's address 9.
    const Bytes reply = Process(Pdu(0x06, 1, 2), 42);
    EXPECT_EQ(reply, Reply({0x06, 0x00, 0x01, 0x00, 0x02}));
    EXPECT_EQ(reply[0], 9);
}

TEST_F(ServerTest, AHandlerEmitsTheExceptionReplyThatIsSent) {
    ServeEverything();
    server.OnGetHoldingRegisterValue = [this](TModbusServer& sender, std::uint16_t address,
                                              std::uint16_t&) {
        log.push_back("get-hr " + std::to_string(address));
        if (address == 0) {
            sender.EmitExceptionReply(seServerBusy);
        }
    };
    // The emitted seServerBusy (code 6) is logged at once and becomes the reply, while the read
    // still goes on to register 1.
    EXPECT_EQ(Process(Pdu(0x03, 0, 2)), Reply({0x83, 0x06}));
    EXPECT_THAT(log, ElementsAre("accept 3", "can-read-hr 0", "can-read-hr 1", "get-hr 0",
                                 "exception 3 6 6", "get-hr 1"))
        << "the command still asks its remaining events";
}

TEST_F(ServerTest, AnExceptionTheCommandFindsLaterReplacesTheEmittedOne) {
    ServeEverything();
    server.OnSetHoldingRegisterValue = [](TModbusServer& sender, std::uint16_t address,
                                          std::uint16_t) {
        if (address == 0) {
            sender.EmitExceptionReply(seAcknowledge);
        } else {
            throw std::runtime_error("broken");
        }
    };
    // The Acknowledge emitted at register 0 is replaced by the code 4 from the throw at register
    // 1.
    EXPECT_EQ(Process(Pdu(0x10, 0, 2, {0x04, 0, 1, 0, 2})), Reply({0x90, 0x04}));
}

TEST_F(ServerTest, ExceptionsOfPermissionEventsLeaveProcessing) {
    ServeEverything();
    server.OnCanReadHoldingRegister = [](TModbusServer&, std::uint16_t, bool&) {
        throw std::runtime_error("permission broken");
    };
    // An exception from a permission handler is not turned into a reply; it leaves
    // ProcessTransaction with its message.
    EXPECT_EQ(ErrorOf([&] { Process(Pdu(0x03, 0, 1)); }), "permission broken");
    server.OnCanReadHoldingRegister = nullptr;
    server.OnAcceptCommand = [](TModbusServer&, std::uint8_t, bool&) {
        throw std::runtime_error("accept broken");
    };
    EXPECT_EQ(ErrorOf([&] { Process(Pdu(0x03, 0, 1)); }), "accept broken");
    // After such an exception there is no transaction left for EmitExceptionReply to act on.
    EXPECT_EQ(ErrorOf([&] { server.EmitExceptionReply(seServerBusy); }),
              "There is no active transaction")
        << "processing has ended";
}

TEST_F(ServerTest, EmitExceptionReplyChecksItsState) {
    // Before any processing there is no transaction to reply to.
    EXPECT_EQ(ErrorOf([&] { server.EmitExceptionReply(seServerBusy); }),
              "There is no active transaction");
    ServeEverything();
    std::string error;
    server.OnGetHoldingRegisterValue = [&](TModbusServer& sender, std::uint16_t, std::uint16_t&) {
        // Unlinking inside a handler makes EmitExceptionReply fail; the test checks only that the
        // message contains that substring. The processing then fails for want of a connection.
        sender.SetConnection(nullptr);
        error = ErrorOf([&] { sender.EmitExceptionReply(seServerBusy); });
    };
    EXPECT_EQ(ErrorOf([&] { Process(Pdu(0x03, 0, 1)); }), "There is no active connection")
        << "the unlinked server cannot build its reply";
    EXPECT_THAT(error, ::testing::HasSubstr("Source/Quelnet"));
}

TEST_F(ServerTest, ProcessingNeedsAnActiveConnection) {
    ServeEverything();
    // A closed connection and a missing connection are both refused before any event, so the log
    // stays empty.
    connection->Close();
    EXPECT_EQ(ErrorOf([&] { Process(Pdu(0x03, 0, 1)); }), "There is no active connection");
    server.SetConnection(nullptr);
    EXPECT_EQ(ErrorOf([&] { Process(Pdu(0x03, 0, 1)); }), "There is no active connection");
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(ServerTest, InAsciiTheCheckIsOneByte) {
    Link(tmASCII);
    ServeEverything();
    holding[3] = 0x0102;
    // In ASCII mode the expected frame ends with a one-byte check, and the Reply helper builds it
    // the same way.
    EXPECT_EQ(Process(Pdu(0x03, 3, 1)), Reply({0x03, 0x02, 0x01, 0x02}));
    EXPECT_EQ(Process({0x03, 0x00, 0x03, 0x00}), Reply({0x83, 0x03}));
    // 123 registers with a byte count of 246 are accepted, and the count is echoed as 0x007B.
    EXPECT_EQ(Process(Pdu(0x10, 0, 123, Bytes{246} + Bytes(246, 0))), Reply({0x10, 0, 0, 0, 123}));
}

TEST_F(ServerTest, AddressMustBeAServerAddress) {
    // Valid addresses are 1 to 247. Each failed set leaves 247 in place, and a new server starts
    // at 1.
    server.SetAddress(247);
    for (const int bad : {0, 248, 255}) {
        EXPECT_EQ(ErrorOf([&] { server.SetAddress(static_cast<std::uint8_t>(bad)); }),
                  "Value must be between 1 and 247");
    }
    EXPECT_EQ(server.Address(), 247);
    EXPECT_EQ(TModbusServer().Address(), 1);
}

TEST_F(ServerTest, ChangingTheConnectionMovesTheRegistration) {
    TModbusConnection other;
    // Moving to `other` drops the count of the fixture connection to 0 and raises the count of
    // `other` to 1.
    server.SetConnection(&other);
    EXPECT_EQ(connection->ServerCount(), 0);
    EXPECT_EQ(other.ServerCount(), 1);
    {
        TModbusServer second;
        second.SetConnection(&other);
        EXPECT_EQ(other.ServerCount(), 2);
    }
    EXPECT_EQ(other.ServerCount(), 1) << "a destroyed server unregisters";
    // Detached before `other` goes out of scope, so the server is not left registered with a
    // destroyed connection.
    server.SetConnection(nullptr);
}

} // namespace
} // namespace quelnet::test
