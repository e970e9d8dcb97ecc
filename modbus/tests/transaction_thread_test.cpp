// The worker in client mode over a real pseudo-terminal: attempts, classification, echo
// removal, the order of what it hands back, and closing at awkward moments.
#include "engine_fixture.h"

#include <atomic>
#include <thread>

namespace quelnet::test {
namespace {

const Bytes ReadOne = {0x03, 0x00, 0x00, 0x00, 0x01};
const Bytes ReadOneReply = {0x03, 0x02, 0x12, 0x34};

class ClientExecution : public LineTest {
protected:
    void SetUp() override {
        LineTest::SetUp();
        connection->SetReceiveTimeout(300);
    }
};

TEST_F(ClientExecution, ReplyOutcomesAreClassified) {
    struct Case {
        const char* name;
        std::vector<Chunk> answer;
        TServerReply reply;
        TServerException exception;
        std::uint8_t exceptionCode;
    };
    const std::vector<Case> cases = {
        {"normal reply", {{Rtu(1, ReadOneReply)}}, srNormalReply, seUnknown, 0},
        {"exception reply", {{Rtu(1, {0x83, 0x02})}}, srExceptionReply, seIllegalDataAddress, 2},
        {"unknown exception code", {{Rtu(1, {0x83, 0x0B})}}, srExceptionReply, seUnknown, 0x0B},
        {"code 0", {{Rtu(1, {0x83, 0x00})}}, srExceptionReply, seUnknown, 0},
        {"other function", {{Rtu(1, {0x04, 0x02, 0x12, 0x34})}}, srUnmatchedReply, seUnknown, 0},
        {"bad CRC",
         {{Bytes{0x01, 0x03, 0x02, 0x12, 0x34, 0x00, 0x00}}},
         srInvalidFrame,
         seUnknown,
         0},
        {"other address, then silence", {{Rtu(2, ReadOneReply)}}, srNone, seUnknown, 0},
        {"silence", {}, srNone, seUnknown, 0},
        {"other address, then ours",
         {{Rtu(2, ReadOneReply)}, {Rtu(1, ReadOneReply), Millis{150}}},
         srNormalReply,
         seUnknown,
         0},
    };
    OpenAndSettle();
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer->OnFrame([answer = c.answer, i = index](const Bytes&, std::size_t frame) {
            return frame == i ? answer : std::vector<Chunk>{};
        });
        Request(*connection, client, ReadOne);
        ASSERT_TRUE(WaitForDone(index + 1));
        const TTransactionInfo& info = client.done[index].Info;
        EXPECT_EQ(info.Reply, c.reply);
        EXPECT_EQ(info.Exception, c.exception);
        EXPECT_EQ(info.ExceptionCode, c.exceptionCode);
        EXPECT_EQ(info.Retries, 1u);
        ++index;
    }
    EXPECT_EQ(client.done[0].Reply, Rtu(1, ReadOneReply)) << "the decoded reply, check included";
}

TEST_F(ClientExecution, RetriesUntilTheThirdAttemptIsAnswered) {
    connection->SetMaxRetries(3);
    OpenAndSettle();
    peer->OnFrame([](const Bytes&, std::size_t index) {
        return index == 2 ? std::vector<Chunk>{{Rtu(1, ReadOneReply)}} : std::vector<Chunk>{};
    });
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(client.done[0].Info.Reply, srNormalReply);
    EXPECT_EQ(client.done[0].Info.Retries, 3u);
    EXPECT_EQ(peer->Frames().size(), 3u);
}

TEST_F(ClientExecution, ASilentServerCostsMaxRetriesAttempts) {
    connection->SetMaxRetries(2);
    OpenAndSettle();
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(client.done[0].Info.Reply, srNone);
    EXPECT_EQ(client.done[0].Info.Retries, 2u);
}

TEST_F(ClientExecution, AnExceptionReplyIsNotAskedAgain) {
    connection->SetMaxRetries(3);
    OpenAndSettle();
    peer->Respond(Rtu(1, ReadOne), {{Rtu(1, {0x83, 0x04})}});
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(client.done[0].Info.Reply, srExceptionReply);
    EXPECT_EQ(client.done[0].Info.Retries, 1u);
}

TEST_F(ClientExecution, EchoOfTheQueryIsRemoved) {
    connection->SetEchoQueryBeforeReply(true);
    const Bytes query = Rtu(1, ReadOne), reply = Rtu(1, ReadOneReply);
    struct Case {
        const char* name;
        std::vector<Chunk> answer;
        TServerReply outcome;
    };
    const std::vector<Case> cases = {
        {"echo and reply together", {{query + reply}}, srNormalReply},
        {"echo alone, then the reply", {{query}, {reply, Millis{40}}}, srNormalReply},
        {"echo, then silence", {{query}}, srNone},
        {"reply without echo", {{reply}}, srNormalReply},
    };
    std::vector<Bytes> received;
    connection->OnFrameReceive = [&](TModbusConnection&, const TFrameData& data) {
        received.push_back(data);
    };
    OpenAndSettle();
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        peer->OnFrame([answer = c.answer, i = index](const Bytes&, std::size_t frame) {
            return frame == i ? answer : std::vector<Chunk>{};
        });
        Request(*connection, client, ReadOne);
        ASSERT_TRUE(WaitForDone(index + 1));
        EXPECT_EQ(client.done[index].Info.Reply, c.outcome);
        if (c.outcome == srNormalReply) {
            EXPECT_EQ(received.back(), reply) << "the frame copy holds the reply alone";
        }
        ++index;
    }
}

TEST_F(ClientExecution, FrameCopiesComeBeforeTheCompletionInPostingOrder) {
    std::vector<std::string> order;
    connection->OnFrameSend = [&](TModbusConnection&, const TFrameData& data) {
        order.push_back("sent " + std::to_string(data.size()));
    };
    connection->OnFrameReceive = [&](TModbusConnection&, const TFrameData& data) {
        order.push_back("received " + std::to_string(data.size()));
    };
    struct OrderClient : RecordingClient {
        std::vector<std::string>* order;
        void DoneTransaction(TModbusTransaction& t) override {
            order->push_back("done");
            RecordingClient::DoneTransaction(t);
        }
    };
    OrderClient ordered;
    ordered.order = &order;
    ordered.SetConnection(connection.get());
    connection->SetMaxRetries(2);
    OpenAndSettle();
    peer->OnFrame([](const Bytes&, std::size_t index) {
        return index == 0 ? std::vector<Chunk>{{Bytes{0x01, 0x03, 0xEE}}}
                          : std::vector<Chunk>{{Rtu(1, ReadOneReply)}};
    });
    Request(*connection, ordered, ReadOne);
    ASSERT_TRUE(PumpUntil([&] { return !ordered.done.empty(); }));
    EXPECT_EQ(order,
              (std::vector<std::string>{"sent 8", "received 3", "sent 8", "received 7", "done"}));
    ordered.SetConnection(nullptr);
}

TEST_F(ClientExecution, ZeroReceiveTimeoutAwaitsNoReply) {
    connection->SetReceiveTimeout(0);
    OpenAndSettle();
    peer->Respond(Rtu(1, ReadOne), {{Rtu(1, ReadOneReply)}});
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(client.done[0].Info.Reply, srNone);
}

TEST_F(ClientExecution, ACustomTransactionToAddressZeroWaitsForAReply) {
    OpenAndSettle();
    client.SetServerAddress(0);
    peer->OnFrame(
        [](const Bytes&, std::size_t) { return std::vector<Chunk>{{Rtu(7, ReadOneReply)}}; });
    Request(*connection, client, ReadOne, /*custom=*/true, /*promiscuous=*/true);
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(client.done[0].Info.Reply, srNormalReply);
}

TEST_F(ClientExecution, RefetchDelaySeparatesAttempts) {
    connection->SetRefetchDelay(50);
    OpenAndSettle();
    peer->OnFrame(
        [](const Bytes&, std::size_t) { return std::vector<Chunk>{{Rtu(1, ReadOneReply)}}; });
    Request(*connection, client, ReadOne);
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(2));
    const auto frames = peer->Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_GE(frames[1].first - frames[0].last, Millis{50});
}

TEST_F(ClientExecution, TransactionIdentifiersKeepCountingAcrossReopening) {
    OpenAndSettle();
    EXPECT_EQ(Request(*connection, client, ReadOne), 0u);
    connection->Close();
    connection->Open();
    EXPECT_EQ(Request(*connection, client, ReadOne), 1u);
}

TEST_F(ClientExecution, ClosingWaitsForTheTransactionInProgressAndReportsNothing) {
    connection->SetReceiveTimeout(200);
    OpenAndSettle();
    Request(*connection, client, ReadOne);
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(peer->WaitForFrames(1, Millis{3000}));
    const auto start = Clock::now();
    connection->Close();
    EXPECT_GE(Clock::now() - start, Millis{100}) << "the executing transaction ran to its end";
    Pump(Millis{100});
    EXPECT_TRUE(client.done.empty());
    EXPECT_EQ(peer->Frames().size(), 1u) << "the waiting one was never sent";
}

TEST_F(ClientExecution, ClosingWhileTheWorkerWaitsForTheMainThreadDoesNotDeadlock) {
    std::atomic<bool> failing{false};
    connection->OnBeforeFrameSendAsync = [&](TModbusConnection&) {
        failing = true;
        throw std::runtime_error("send refused");
    };
    OpenAndSettle();
    Request(*connection, client, ReadOne);
    while (!failing) {
        std::this_thread::sleep_for(Millis{1});
    }
    connection->Close(); // the worker is showing its error through the main thread
    EXPECT_EQ(shownErrors, std::vector<std::string>{"send refused"});
    EXPECT_TRUE(client.done.empty()) << "a transaction that failed is never reported";
}

TEST_F(ClientExecution, AWorkerErrorIsShownAndTheNextTransactionRuns) {
    int sends = 0;
    connection->OnBeforeFrameSendAsync = [&](TModbusConnection&) {
        if (++sends == 1) {
            throw std::runtime_error("first send refused");
        }
    };
    OpenAndSettle();
    peer->Respond(Rtu(1, ReadOne), {{Rtu(1, ReadOneReply)}});
    Request(*connection, client, ReadOne);
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(client.done[0].Info.ID, 1u);
    EXPECT_EQ(shownErrors, std::vector<std::string>{"first send refused"});
}

TEST_F(ClientExecution, ALostLineIsReportedOnceAndRequestsStillComplete) {
    int lost = 0;
    connection->OnLineLost = [&](TModbusConnection&) { ++lost; };
    OpenAndSettle();
    peer.reset();
    pty.CloseSlave();
    close(pty.ReleaseMaster().Release());
    for (int i = 0; i < 3; ++i) {
        Request(*connection, client, ReadOne);
    }
    ASSERT_TRUE(WaitForDone(3));
    for (const auto& done : client.done) {
        EXPECT_EQ(done.Info.Reply, srNone);
    }
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(shownErrors.size(), 1u);
    EXPECT_TRUE(connection->LineLost());

    PtyPair replacement;
    LinePeer newPeer(replacement.MasterFd());
    newPeer.Respond(Rtu(1, ReadOne), {{Rtu(1, ReadOneReply)}});
    connection->Close();
    connection->SetPort(replacement.SlavePath());
    OpenAndSettle();
    EXPECT_FALSE(connection->LineLost());
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(4));
    EXPECT_EQ(client.done[3].Info.Reply, srNormalReply);
    connection->Close();
}

} // namespace
} // namespace quelnet::test
