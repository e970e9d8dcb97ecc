// The worker in server mode over a pseudo-terminal: which server answers, broadcasts, frames
// that are not valid, failing handlers, echoes, garbage and closing while it waits.
#include "engine_fixture.h"
#include "quelnet/modbus_server.h"

#include <array>
#include <atomic>
#include <random>
#include <thread>

namespace quelnet::test {
namespace {

// Read two holding registers from 0 as a bare PDU: no address and no check; Rtu() and Ascii() add
// both.
const Bytes ReadTwo = {0x03, 0x00, 0x00, 0x00, 0x02};

// A server of ten holding registers, register i holding address * 100 + i.
struct RegisterServer {
    // The handlers capture this, so a RegisterServer must stay where it was built while the
    // connection runs.
    RegisterServer(TModbusConnection& connection, std::uint8_t address) {
        for (std::size_t i = 0; i < registers.size(); ++i) {
            // Unit 1 holds 100..109 and unit 2 holds 200..209, each fitting in the low byte for
            // registers 0 and 1.
            registers[i] = static_cast<std::uint16_t>(address * 100 + i);
        }
        server.SetAddress(address);
        server.SetConnection(&connection);
        server.OnAcceptCommand = [this](TModbusServer&, std::uint8_t, bool& accept) {
            // Counts queries that reached this server, the measure of which server answered.
            ++accepted;
            accept = true;
        };
        server.OnCanReadHoldingRegister = [this](TModbusServer&, std::uint16_t a, bool& allow) {
            // Registers 0..9 exist; any other address is refused.
            allow = a < registers.size();
        };
        server.OnCanWriteHoldingRegister = [this](TModbusServer&, std::uint16_t a, std::uint16_t,
                                                  TItemWriteStatus& status) {
            status = a < registers.size() ? iwsAllowWrite : iwsIllegalAddress;
        };
        server.OnGetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t a,
                                                  std::uint16_t& value) { value = registers[a]; };
        server.OnSetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t a,
                                                  std::uint16_t value) { registers[a] = value; };
    }

    TModbusServer server;
    std::array<std::uint16_t, 10> registers{};
    int accepted = 0;
};

Bytes ReadTwoReply(std::uint8_t address) {
    // Byte count 4, then each register as high byte 0 and low byte address*100+i; this holds for
    // units 1 and 2, whose values stay below 256.
    return Rtu(address, {0x03, 0x04, 0x00, static_cast<std::uint8_t>(address * 100), 0x00,
                         static_cast<std::uint8_t>(address * 100 + 1)});
}

class ServerExecution : public LineTest {
protected:
    void SetUp() override {
        LineTest::SetUp();
        // Set in SetUp, before any test opens the connection, so every test starts as a server.
        connection->SetConnectionMode(cmServer);
        connection->OnInvalidFrameDiscard = [this](TModbusConnection&) { ++discarded; };
    }

    // Writes a query after a silence, so that it arrives as a frame of its own.
    void Send(const Bytes& frame) {
        // 40 ms of silence first, so the query is not joined to earlier bytes in one frame.
        Pump(Millis{40});
        peer->Write(frame);
    }

    bool WaitForReceived(std::size_t bytes) {
        return PumpUntil([&] { return peer->Received().size() >= bytes; });
    }

    int discarded = 0;
};

TEST_F(ServerExecution, OnlyTheServerOfTheAddressAnswersAndABroadcastReachesAll) {
    // Two servers share one connection; only the one whose address matches should accept.
    RegisterServer first(*connection, 1), second(*connection, 2);
    OpenAndSettle();
    Send(Rtu(2, ReadTwo));
    ASSERT_TRUE(WaitForReceived(ReadTwoReply(2).size()));
    EXPECT_EQ(peer->Received(), ReadTwoReply(2));
    EXPECT_EQ(first.accepted, 0);
    EXPECT_EQ(second.accepted, 1);

    peer->ClearReceived();
    // Unit 0 writes register 3 = 0x1234; both servers apply it and neither replies.
    Send(Rtu(0, {0x06, 0x00, 0x03, 0x12, 0x34}));
    ASSERT_TRUE(PumpUntil([&] { return second.registers[3] == 0x1234; }));
    EXPECT_EQ(first.registers[3], 0x1234);
    // 100 ms more to be sure no late reply follows.
    Pump(Millis{100});
    EXPECT_TRUE(peer->Received().empty()) << "nothing is sent for a broadcast";
    EXPECT_EQ(discarded, 0);
}

TEST_F(ServerExecution, AQueryRightAfterOpenIsAnswered) {
    RegisterServer server(*connection, 1);
    // Five rounds of open, query at once without OpenAndSettle, close: a query arriving right
    // after Open must still be answered.
    for (int round = 0; round < 5; ++round) {
        peer->ClearReceived();
        connection->Open();
        peer->Write(Rtu(1, ReadTwo));
        ASSERT_TRUE(WaitForReceived(ReadTwoReply(1).size())) << "round " << round;
        connection->Close();
    }
}

TEST_F(ServerExecution, InvalidFramesAreDiscardedWithoutAskingTheServers) {
    RegisterServer server(*connection, 1);
    OpenAndSettle();
    Bytes badCrc = Rtu(1, ReadTwo);
    badCrc.back() ^= 0x01;
    // A flipped CRC bit, a 3-byte frame and a valid frame with an extra byte (which puts the check
    // on the wrong bytes) are each discarded.
    const std::vector<Bytes> invalid = {badCrc, {0x01, 0x03, 0x00}, Rtu(1, ReadTwo) + Bytes{0x55}};
    for (std::size_t i = 0; i < invalid.size(); ++i) {
        Send(invalid[i]);
        // Waits for each discard before sending the next, so each frame counts exactly once.
        ASSERT_TRUE(PumpUntil([&] { return discarded == static_cast<int>(i + 1); }));
    }
    Pump(Millis{100});
    EXPECT_EQ(server.accepted, 0);
    EXPECT_TRUE(peer->Received().empty());
}

TEST_F(ServerExecution, AFailingHandlerIsShownAndTheNextQueryIsServed) {
    RegisterServer server(*connection, 1);
    server.server.OnCanReadHoldingRegister = [&](TModbusServer& sender, std::uint16_t,
                                                 bool& allow) {
        // The failing handler removes itself and throws; the exception reaches shownErrors and the
        // query gets no reply.
        sender.OnCanReadHoldingRegister = nullptr;
        allow = true;
        throw std::runtime_error("handler failed");
    };
    OpenAndSettle();
    Send(Rtu(1, ReadTwo));
    ASSERT_TRUE(PumpUntil([&] { return !shownErrors.empty(); }));
    EXPECT_EQ(shownErrors, std::vector<std::string>{"handler failed"});
    Pump(Millis{100});
    EXPECT_TRUE(peer->Received().empty()) << "no reply for the failed query";

    // A handler that does not throw: the next query must be answered normally.
    server.server.OnCanReadHoldingRegister = [](TModbusServer&, std::uint16_t, bool& allow) {
        allow = true;
    };
    Send(Rtu(1, ReadTwo));
    ASSERT_TRUE(WaitForReceived(ReadTwoReply(1).size()));
    EXPECT_EQ(peer->Received(), ReadTwoReply(1));
}

TEST_F(ServerExecution, NothingIsSentWhenNoServerAnswers) {
    RegisterServer server(*connection, 1);
    std::atomic<int> sends{0};
    connection->OnBeforeFrameSendAsync = [&](TModbusConnection&) { ++sends; };
    int copies = 0;
    connection->OnFrameSend = [&](TModbusConnection&, const TFrameData&) { ++copies; };
    OpenAndSettle();
    // No server has address 9, so neither send handler may run.
    Send(Rtu(9, ReadTwo));
    Pump(Millis{150});
    EXPECT_EQ(server.accepted, 0);
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(copies, 0);
    EXPECT_TRUE(peer->Received().empty());
}

TEST_F(ServerExecution, FrameCopiesShowTheQueryAndTheReply) {
    RegisterServer server(*connection, 1);
    std::vector<std::string> copies;
    connection->OnFrameReceive = [&](TModbusConnection&, const TFrameData& data) {
        // The order in copies shows the received query is reported before the sent reply.
        copies.push_back(data == Rtu(1, ReadTwo) ? "query" : "other received");
    };
    connection->OnFrameSend = [&](TModbusConnection&, const TFrameData& data) {
        copies.push_back(data == ReadTwoReply(1) ? "reply" : "other sent");
    };
    OpenAndSettle();
    Send(Rtu(1, ReadTwo));
    ASSERT_TRUE(PumpUntil([&] { return copies.size() == 2; }));
    EXPECT_EQ(copies, (std::vector<std::string>{"query", "reply"}));
}

TEST_F(ServerExecution, TheEchoOfTheOwnReplyIsNotTakenForAQuery) {
    RegisterServer server(*connection, 1);
    // With the echo on, each reply the engine sends comes back on the line and must not be taken
    // for a new query.
    connection->SetEchoQueryBeforeReply(true);
    // The line hands every reply back, as a two-wire interface that hears itself does.
    peer->OnFrame([](const Bytes& frame, std::size_t) { return std::vector<Chunk>{{frame}}; });
    OpenAndSettle();
    for (int round = 1; round <= 2; ++round) {
        Send(Rtu(1, ReadTwo));
        ASSERT_TRUE(WaitForReceived(round * ReadTwoReply(1).size()));
        Pump(Millis{100});
        // accepted equals the round, so no echo was served as a query, and discarded stays 0.
        EXPECT_EQ(server.accepted, round);
    }
    EXPECT_EQ(discarded, 0);
    EXPECT_EQ(peer->Received(), ReadTwoReply(1) + ReadTwoReply(1));
}

TEST_F(ServerExecution, AGarbageFloodDoesNotStopTheServer) {
    RegisterServer server(*connection, 1);
    OpenAndSettle();
    // A fixed seed gives the same 6000 bytes every run.
    std::mt19937 random(7);
    Bytes garbage(6000);
    for (std::uint8_t& b : garbage) {
        b = static_cast<std::uint8_t>(random());
    }
    std::atomic<bool> written{false};
    // Written from a thread of its own: the main thread must keep serving the worker.
    std::thread flood([&] {
        peer->Write(garbage);
        written = true;
    });
    // PumpUntil keeps the main thread serving the worker while the flood thread writes.
    ASSERT_TRUE(PumpUntil([&] { return written.load(); }));
    flood.join();
    Send(Rtu(1, ReadTwo));
    ASSERT_TRUE(WaitForReceived(ReadTwoReply(1).size()));
    EXPECT_EQ(peer->Received(), ReadTwoReply(1));
    // At least one discard shows the garbage was read and thrown away rather than served.
    EXPECT_GE(discarded, 1);
    EXPECT_EQ(server.accepted, 1);
}

TEST_F(ServerExecution, AsciiQueriesAreAnsweredInAscii) {
    RegisterServer server(*connection, 1);
    connection->SetTransmissionMode(tmASCII);
    OpenAndSettle();
    // 0x01 + 0xFF = 0x100 with low byte 0, so the check passes but nothing is left for a function
    // code.
    Send(Text(":01FF\r\n")); // a correct check, but no function code
    ASSERT_TRUE(PumpUntil([&] { return discarded == 1; }));
    EXPECT_EQ(server.accepted, 0);
    Send(Ascii(1, ReadTwo));
    // Unit 1's registers 0 and 1 hold 100 and 101.
    const Bytes reply = Ascii(1, {0x03, 0x04, 0x00, 100, 0x00, 101});
    ASSERT_TRUE(WaitForReceived(reply.size()));
    EXPECT_EQ(peer->Received(), reply);
}

TEST_F(ServerExecution, ClosingWhileWaitingDiscardsOnceAndEnds) {
    RegisterServer server(*connection, 1);
    for (const TConnectionMode mode : {cmServer, cmMonitor}) {
        SCOPED_TRACE(mode);
        // Reset for each mode; each open that is then closed while waiting must give one discard.
        discarded = 0;
        connection->SetConnectionMode(mode);
        OpenAndSettle();
        connection->Close();
        EXPECT_EQ(discarded, 1);
        // 50 ms more must bring no second discard after the close.
        Pump(Millis{50});
        EXPECT_EQ(discarded, 1);
    }
    EXPECT_TRUE(shownErrors.empty());
}

// The worker waits while the main thread runs a server's events, OnInvalidFrameDiscard or the
// exception display; closing from there must neither hang nor leave the line open.
TEST_F(ServerExecution, ClosingFromAHandlerThatTheWorkerWaitsForClosesAfterIt) {
    struct Case {
        const char* name;
        TConnectionMode mode;
        Bytes frame; // what the peer sends to set the handler off
    };
    const std::vector<Case> cases = {
        {"server event", cmServer, Rtu(1, ReadTwo)},
        {"invalid frame, server", cmServer, Bytes{0x01, 0x03, 0x00}},
        {"invalid frame, monitor", cmMonitor, Bytes{0x01, 0x03, 0x00}},
        {"exception display", cmClient, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterServer server(*connection, 1);
        bool closedInHandler = false;
        // Every time it is raised, also while the worker stops.
        const auto close = [&] {
            const bool first = !closedInHandler;
            closedInHandler = true;
            connection->Close();
            if (first) {
                EXPECT_TRUE(connection->Active()) << "the close waits for the handler's end";
            }
        };
        server.server.OnGetHoldingRegisterValue = [&](TModbusServer&, std::uint16_t,
                                                      std::uint16_t& value) {
            close();
            value = 7;
        };
        connection->OnInvalidFrameDiscard = [&](TModbusConnection&) { close(); };
        SetExceptionDisplay([&](std::exception_ptr, TComponent*) { close(); });
        // A refused send: in the client case this is the exception that reaches the display and
        // closes from there.
        connection->OnBeforeFrameSendAsync = [](TModbusConnection&) {
            throw std::runtime_error("refused");
        };
        connection->SetConnectionMode(c.mode);
        {
            // Fails the case instead of hanging if the close from a handler never completes.
            HangGuard guard(c.name, Millis{20000});
            OpenAndSettle();
            if (c.mode == cmClient) {
                Request(*connection, client, ReadTwo);
            } else {
                // Written straight away without a pump, so the frame reaches the handler named by
                // the case.
                peer->Write(c.frame);
            }
            EXPECT_TRUE(PumpUntil([&] { return !connection->Active(); }));
        }
        EXPECT_TRUE(closedInHandler);
        // The connection is shared by all cases, so the throwing hook and display are cleared
        // before the next.
        connection->OnBeforeFrameSendAsync = nullptr;
        SetExceptionDisplay(nullptr);
    }
}

} // namespace
} // namespace quelnet::test
