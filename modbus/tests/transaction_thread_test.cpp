// The worker in client mode over a real pseudo-terminal: attempts, classification, echo
// removal, the order of what it hands back, and closing at awkward moments.
#include "engine_fixture.h"

#include <atomic>
#include <thread>

namespace quelnet::test {
namespace {

const Bytes ReadOne = {0x03, 0x00, 0x00, 0x00, 0x01};
const Bytes ReadOneReply = {0x03, 0x02, 0x12, 0x34};

// Client-mode fixture with a receive timeout of 300, so the silent cases end quickly while delayed
// answers of 150 still fall inside it.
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
    // A reply from another address is classified as unexpected and the worker keeps receiving, so
    // the last case still ends as a normal reply when the right one follows; a wrong-address reply
    // followed by silence ends as no reply.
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
        // The peer numbers every frame since opening and each request here costs one frame, so
        // each case answers only the frame whose index matches its own.
        peer->OnFrame([answer = c.answer, i = index](const Bytes&, std::size_t frame) {
            return frame == i ? answer : std::vector<Chunk>{};
        });
        Request(*connection, client, ReadOne);
        ASSERT_TRUE(WaitForDone(index + 1));
        const TTransactionInfo& info = client.done[index].Info;
        EXPECT_EQ(info.Reply, c.reply);
        EXPECT_EQ(info.Exception, c.exception);
        EXPECT_EQ(info.ExceptionCode, c.exceptionCode);
        // No case is retried with the fixture's settings, whatever its outcome.
        EXPECT_EQ(info.Retries, 1u);
        ++index;
    }
    EXPECT_EQ(client.done[0].Reply, Rtu(1, ReadOneReply)) << "the decoded reply, check included";
}

// The peer stays silent for the first two queries and answers the third, so Retries counts
// attempts made, not repeats.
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

// An exception reply is a valid answer, so attempts stop at the first even with three allowed.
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
    // The cases cover both branches of echo removal: an echo arriving as its own frame makes the
    // worker receive again, while echo and reply in one frame have the echo's length cut from the
    // front; a reply with no echo is taken unchanged.
    const std::vector<Case> cases = {
        {"echo and reply together", {{query + reply}}, srNormalReply},
        {"echo alone, then the reply", {{query}, {reply, Millis{40}}}, srNormalReply},
        {"echo, then silence", {{query}}, srNone},
        {"reply without echo", {{reply}}, srNormalReply},
    };
    std::vector<Bytes> received;
    // Records receive copies so each case can check that the echo never reaches OnFrameReceive.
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
    // The first answer is a truncated three-byte frame that fails decoding, which forces a second
    // attempt; that attempt is answered, giving two send/receive pairs before done.
    peer->OnFrame([](const Bytes&, std::size_t index) {
        return index == 0 ? std::vector<Chunk>{{Bytes{0x01, 0x03, 0xEE}}}
                          : std::vector<Chunk>{{Rtu(1, ReadOneReply)}};
    });
    Request(*connection, ordered, ReadOne);
    ASSERT_TRUE(PumpUntil([&] { return !ordered.done.empty(); }));
    // 8 is the five-byte ReadOne with address and two check bytes, 7 the same for the four-byte
    // reply; all copies are posted before the completion.
    EXPECT_EQ(order,
              (std::vector<std::string>{"sent 8", "received 3", "sent 8", "received 7", "done"}));
    // Detaches the local client from the connection before it goes out of scope.
    ordered.SetConnection(nullptr);
}

// With a zero receive timeout the worker does not wait, so the outcome is no reply even though the
// peer answers.
TEST_F(ClientExecution, ZeroReceiveTimeoutAwaitsNoReply) {
    connection->SetReceiveTimeout(0);
    OpenAndSettle();
    peer->Respond(Rtu(1, ReadOne), {{Rtu(1, ReadOneReply)}});
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(1));
    EXPECT_EQ(client.done[0].Info.Reply, srNone);
}

// A custom transaction to address 0 is not treated as a broadcast, so it receives; the promiscuous
// flag goes to the address check, and here a reply from address 7 is accepted.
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
    // Measured from the end of the first query to the start of the second, because the refetch
    // delay follows every attempt.
    EXPECT_GE(frames[1].first - frames[0].last, Millis{50});
}

// Request returns the transaction identifier; after reopening, the count continues at 1 instead of
// starting again at 0.
TEST_F(ClientExecution, TransactionIdentifiersKeepCountingAcrossReopening) {
    OpenAndSettle();
    EXPECT_EQ(Request(*connection, client, ReadOne), 0u);
    connection->Close();
    connection->Open();
    EXPECT_EQ(Request(*connection, client, ReadOne), 1u);
}

// However long the exchange in progress may still take, closing cuts it short: no further
// attempt, nothing reported, the waiting requests never sent.
TEST_F(ClientExecution, ClosingCutsTheExchangeInProgressShort) {
    struct Case {
        const char* name;
        std::function<void(TModbusConnection&)> configure;
        bool broadcast;
        Bytes answer; // the peer's answer to the first query
    };
    // Each case leaves the worker inside a different wait when Close comes: a long receive
    // timeout, the silent interval after a single stray byte, the turnaround sleep after a
    // broadcast, or the refetch sleep after a short timeout.
    const std::vector<Case> cases = {
        {"long timeout, many retries",
         [](TModbusConnection& c) {
             c.SetReceiveTimeout(3000);
             c.SetMaxRetries(1000);
         },
         false,
         {}},
        {"huge timeout", [](TModbusConnection& c) { c.SetReceiveTimeout(0xFFFFFFFE); }, false, {}},
        {"huge silent interval",
         [](TModbusConnection& c) { c.SetSilentInterval(0xFFFFFFFF); },
         false,
         {0x01}},
        {"huge turnaround delay",
         [](TModbusConnection& c) { c.SetTurnaroundDelay(0xFFFFFFFE); },
         true,
         {}},
        {"huge refetch delay",
         [](TModbusConnection& c) {
             c.SetReceiveTimeout(10);
             c.SetRefetchDelay(0xFFFFFFFE);
         },
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler is set only when the case answers; the peer is recreated at the end of every
        // case, so no handler carries over.
        if (!c.answer.empty()) {
            peer->OnFrame(
                [&](const Bytes&, std::size_t) { return std::vector<Chunk>{{c.answer}}; });
        }
        OpenAndSettle();
        c.configure(*connection);
        // A broadcast makes the worker sleep for the turnaround delay instead of receiving.
        client.SetServerAddress(c.broadcast ? 0 : 1);
        Request(*connection, client, c.broadcast ? Bytes{0x06, 0x00, 0x01, 0x00, 0x02} : ReadOne);
        Request(*connection, client, ReadOne);
        // Waiting for the first query and then pumping briefly puts the worker inside its wait
        // before Close is timed.
        ASSERT_TRUE(peer->WaitForFrames(1, Millis{3000}));
        Pump(Millis{50});
        const auto start = Clock::now();
        connection->Close();
        EXPECT_LT(Clock::now() - start, Millis{2000}) << "closing waited for the exchange";
        Pump(Millis{50});
        EXPECT_TRUE(client.done.empty());
        EXPECT_EQ(peer->Frames().size(), 1u) << "no further attempt, no waiting request sent";
        // Peer and connection are rebuilt on the same pseudo-terminal so the next case starts from
        // an unconfigured connection.
        peer.reset();
        peer = std::make_unique<LinePeer>(pty.MasterFd());
        connection = MakeConnection();
        connection->SetPort(pty.SlavePath());
        client.SetConnection(connection.get());
        client.done.clear();
    }
}

TEST_F(ClientExecution, ClosingWhileTheWorkerWaitsForTheMainThreadDoesNotDeadlock) {
    std::atomic<bool> failing{false};
    connection->OnBeforeFrameSendAsync = [&](TModbusConnection&) {
        failing = true;
        throw std::runtime_error("send refused");
    };
    OpenAndSettle();
    Request(*connection, client, ReadOne);
    // Spins until the hook has thrown, so Close begins while the worker is passing its error to
    // the main thread to be shown.
    while (!failing) {
        std::this_thread::sleep_for(Millis{1});
    }
    connection->Close(); // the worker is showing its error through the main thread
    EXPECT_EQ(shownErrors, std::vector<std::string>{"send refused"});
    EXPECT_TRUE(client.done.empty()) << "a transaction that failed is never reported";
}

// A "show traffic" switch: the main thread assigns and removes the events that the worker
// tests and raises on its own side while requests run. The posted events keep their order.
TEST_F(ClientExecution, EventsMayBeAssignedWhileTheWorkerRuns) {
    peer->Respond(Rtu(1, ReadOne), {{Rtu(1, ReadOneReply)}});
    OpenAndSettle();
    std::vector<std::string> seen;
    const auto send = [&](TModbusConnection&, const TFrameData&) { seen.push_back("send"); };
    const auto receive = [&](TModbusConnection&, const TFrameData&) { seen.push_back("receive"); };
    std::atomic<int> sent{0};
    constexpr int Requests = 60;
    for (int i = 0; i < Requests; ++i) {
        Request(*connection, client, ReadOne);
        // Flip while the worker is in the middle of the exchange.
        for (int flip = 0; flip < 20; ++flip) {
            if (flip % 2 == 0) {
                connection->OnFrameSend = send;
                connection->OnFrameReceive = receive;
                connection->OnAfterFrameSendAsync = [&](TModbusConnection&) { ++sent; };
                // All four events are installed and cleared together, so the worker reads each one
                // while the main thread replaces it.
                connection->OnPreprocessIncomingFrame = [](TModbusConnection&, std::uint8_t*, int,
                                                           int&) {};
            } else {
                connection->OnFrameSend = nullptr;
                connection->OnFrameReceive = nullptr;
                connection->OnAfterFrameSendAsync = nullptr;
                connection->OnPreprocessIncomingFrame = nullptr;
            }
            std::this_thread::yield();
        }
        ASSERT_TRUE(WaitForDone(static_cast<std::size_t>(i + 1)));
    }
    for (const CompletedTransaction& done : client.done) {
        EXPECT_EQ(done.Info.Reply, srNormalReply);
    }
    seen.clear();
    connection->OnFrameSend = send;
    connection->OnFrameReceive = receive;
    client.OnTransactionProcessed = [&](TModbusClient&, const TTransactionInfo&, std::uint8_t,
                                        bool) { seen.push_back("done"); };
    client.done.clear();
    Request(*connection, client, ReadOne);
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"send", "receive", "send", "receive"}))
        << "frame copies come in the order of the line";
}

// A line that never falls silent (a device streaming without pause, or the wrong bit rate):
// the receive ends as an invalid frame once it has run past the largest frame or past the
// longest frame's line time plus the timeout, and the attempt counts as failed.
TEST_F(ClientExecution, ALineThatNeverFallsSilentEndsTheReceive) {
    connection->SetBaudRate(br9600);
    connection->SetParity(psNone);
    connection->SetMaxRetries(2);
    std::atomic<bool> stop{false};
    // Two streams: 64-byte bursts every millisecond, and single bytes every 4 ms.
    for (const Millis pause : {Millis{0}, Millis{4}}) {
        SCOPED_TRACE(pause.count());
        OpenAndSettle();
        stop = false;
        std::thread stream([&] {
            while (!stop) {
                peer->Write(Bytes(pause.count() == 0 ? 64 : 1, 0x55));
                std::this_thread::sleep_for(pause.count() == 0 ? Millis{1} : pause);
            }
        });
        Request(*connection, client, ReadOne);
        // The 8000 allows two attempts, each ended by the frame-size or line-time limit and not by
        // silence.
        const bool done = WaitForDone(1, Millis{8000});
        stop = true;
        stream.join();
        ASSERT_TRUE(done);
        EXPECT_EQ(client.done[0].Info.Reply, srInvalidFrame);
        // Both attempts overran; an overrun counts as an invalid frame, and that outcome is
        // retried.
        EXPECT_EQ(client.done[0].Info.Retries, 2u);
        connection->Close();
        client.done.clear();
    }
}

// The first send throws, so that transaction is dropped without a completion and the only
// completion is the second, with ID 1.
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
    // Dropping the peer and closing both pty ends makes the connection's port fail, which the
    // worker reports as a lost line.
    peer.reset();
    pty.CloseSlave();
    close(pty.ReleaseMaster().Release());
    for (int i = 0; i < 3; ++i) {
        Request(*connection, client, ReadOne);
    }
    // Every request still completes with no reply: the one that meets the loss through the
    // ELineLost handler, later ones through the LineLost check at the start of execution.
    ASSERT_TRUE(WaitForDone(3));
    for (const auto& done : client.done) {
        EXPECT_EQ(done.Info.Reply, srNone);
    }
    EXPECT_EQ(lost, 1);
    // The handler tells the loss; the exception display stays quiet.
    EXPECT_TRUE(shownErrors.empty());
    EXPECT_TRUE(connection->LineLost());

    PtyPair replacement;
    LinePeer newPeer(replacement.MasterFd());
    newPeer.Respond(Rtu(1, ReadOne), {{Rtu(1, ReadOneReply)}});
    // Reopening on the replacement port clears the lost state, which the next check confirms.
    connection->Close();
    connection->SetPort(replacement.SlavePath());
    OpenAndSettle();
    EXPECT_FALSE(connection->LineLost());
    Request(*connection, client, ReadOne);
    ASSERT_TRUE(WaitForDone(4));
    EXPECT_EQ(client.done[3].Info.Reply, srNormalReply);
    connection->Close();
}

// With no OnLineLost handler, LoseLine sends the loss through the exception display, once for all
// three requests.
TEST_F(ClientExecution, WithoutAHandlerALostLineIsShownOnce) {
    OpenAndSettle();
    peer.reset();
    pty.CloseSlave();
    close(pty.ReleaseMaster().Release());
    for (int i = 0; i < 3; ++i) {
        Request(*connection, client, ReadOne);
    }
    ASSERT_TRUE(WaitForDone(3));
    EXPECT_EQ(shownErrors.size(), 1u);
    EXPECT_TRUE(connection->LineLost());
    connection->Close();
}

} // namespace
} // namespace quelnet::test
