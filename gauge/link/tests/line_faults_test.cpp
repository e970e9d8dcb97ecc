// What the link does when the gauge does not answer, answers with an exception, cannot be
// opened or goes away, and that it can always be destroyed.
#include "link_test_support.h"
#include "protocol/gauge_protocol.h"
#include "quelnet/main_thread_queue.h"
#include "quelnet/quelnet_error.h"

#include <QSignalSpy>
#include <QTest>

namespace gauge::testing_support {
namespace {

using namespace gauge::protocol;
using quelnet::srExceptionReply;
using quelnet::srNone;

class LineFaultTest : public LinkTest {
protected:
    // Goes online to a gauge-sim with a fixed reading and waits for its first reply.
    void ConnectToGaugeSim() {
        sim = MakeGaugeSim(12.5);
        ASSERT_TRUE(sim->Start());
        link.GoOnline(LinkPath);
        ASSERT_TRUE(WaitForReplies(link));
    }

    link::GaugeLink link{FFamily, nullptr, FLocale};
    std::unique_ptr<GaugeSimProcess> sim;
    QSignalSpy decoded{&link, &link::GaugeLink::replyDecoded};
    QSignalSpy lost{&link, &link::GaugeLink::lineLost};
    QSignalSpy restored{&link, &link::GaugeLink::lineRestored};
    QSignalSpy errors{&link, &link::GaugeLink::errorOccurred};
    QSignalSpy missing{&link, &link::GaugeLink::repliesMissing};
    QSignalSpy resumed{&link, &link::GaugeLink::repliesResumed};
};

// A gauge that stops answering (the simulator stopped, its pair still there): the polls time
// out, the texts stay, a key is lost without a word, and the polls go on by themselves.
TEST_F(LineFaultTest, ATimeoutLeavesTheTextsAndLosesAKeySilently) {
    ASSERT_NO_FATAL_FAILURE(ConnectToGaugeSim());
    const QString reading = link.Map().Texts().Reading;
    ASSERT_FALSE(reading.isEmpty());

    std::atomic<int> timeouts = 0;
    CountPolls(link, srNone, timeouts);
    sim->Pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeouts >= 1; }, WaitMs));
    decoded.clear();
    EXPECT_NO_THROW(link.PressKey(KeyUnit));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeouts >= 4; }, WaitMs));
    EXPECT_EQ(decoded.count(), 0);
    EXPECT_EQ(link.Map().Texts().Reading, reading);
    EXPECT_EQ(link.Map().Texts().Unit, Gauge().Units[0]);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(lost.count(), 0);
    EXPECT_EQ(displayed, 0);

    sim->Resume();
    EXPECT_TRUE(WaitForReplies(link));
    link.Client().OnTransactionProcessed = nullptr;
}

// Silence is told once, after the third poll without a reply, and its end at the next reply.
TEST_F(LineFaultTest, AGaugeThatStopsAnsweringIsToldOnceAndSoIsItsReturn) {
    ASSERT_NO_FATAL_FAILURE(ConnectToGaugeSim());
    std::atomic<int> timeouts = 0;
    CountPolls(link, srNone, timeouts);
    int timeoutsWhenTold = -1;
    QObject::connect(&link, &link::GaugeLink::repliesMissing, [&] { timeoutsWhenTold = timeouts; });
    sim->Pause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeouts >= 2; }, WaitMs));
    EXPECT_EQ(missing.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeouts >= 6; }, WaitMs));
    ASSERT_EQ(missing.count(), 1);
    // Told in the third timeout's own event, before the engine counts it as processed.
    EXPECT_EQ(timeoutsWhenTold, link::ReplyWatch::SilentPolls - 1);
    EXPECT_EQ(missing.first().first().toString(), QStringLiteral("The gauge does not reply."));
    EXPECT_EQ(resumed.count(), 0);

    decoded.clear();
    sim->Resume();
    ASSERT_TRUE(WaitForReplies(link, 2));
    EXPECT_EQ(resumed.count(), 1);
    EXPECT_EQ(missing.count(), 1);
    link.Client().OnTransactionProcessed = nullptr;
}

TEST_F(LineFaultTest, AnExceptionReplyLeavesTheTexts) {
    ASSERT_NO_FATAL_FAILURE(ConnectToGaugeSim());
    link.GoOffline();
    sim->Stop();
    const logic::DisplayTexts before = link.Map().Texts();

    ExceptionServer server(directory.path());
    ASSERT_TRUE(server.Start());
    std::atomic<int> refused = 0;
    CountPolls(link, srExceptionReply, refused);
    decoded.clear();
    link.GoOnline(server.ClientEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused >= 3; }, WaitMs));
    EXPECT_EQ(decoded.count(), 0);
    // The readout is told why nothing comes.
    ASSERT_EQ(missing.count(), 1);
    EXPECT_EQ(missing.first().first().toString(),
              QStringLiteral("The gauge answers with exception 2 (Illegal data address)."));
    const logic::DisplayTexts& after = link.Map().Texts();
    EXPECT_EQ(after.Reading, before.Reading);
    EXPECT_EQ(after.Model, before.Model);
    EXPECT_EQ(after.UpperLimit, before.UpperLimit);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(displayed, 0);
    link.GoOffline();
    link.Client().OnTransactionProcessed = nullptr;
}

TEST_F(LineFaultTest, APortThatCannotBeOpenedRaisesAndLeavesTheLinkOffline) {
    for (const QString& port :
         {directory.filePath(QStringLiteral("missing")), QStringLiteral("COM200"), QString()}) {
        SCOPED_TRACE(port.toStdString());
        try {
            link.GoOnline(port);
            ADD_FAILURE() << "went online";
        } catch (const quelnet::EQuelnetError& e) {
            EXPECT_TRUE(std::string_view(e.what()).starts_with("Could not open serial port"))
                << e.what();
        }
        EXPECT_FALSE(link.IsOnline());
        EXPECT_FALSE(link.IsReconnecting());
        EXPECT_FALSE(link.Connection().Active());
    }
    // Nothing polls a port that did not open; a key says so, as on a closed line.
    EXPECT_THROW(link.PressKey(KeyUnit), quelnet::EQuelnetError);
    EXPECT_EQ(errors.count(), 0);
}

// The pair torn down under the link (the simulator ended), then made again at the same path.
TEST_F(LineFaultTest, ALostLineIsToldOnceAndPollingResumesWhenThePortIsBack) {
    ASSERT_NO_FATAL_FAILURE(ConnectToGaugeSim());
    std::atomic<int> opens = 0;
    link.Connection().OnBeforeOpen = [&](quelnet::TModbusConnection&) { ++opens; };

    sim->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() == 1; }, WaitMs));
    EXPECT_TRUE(lost.first().first().toString().contains(LinkPath));
    EXPECT_TRUE(link.IsOnline());
    EXPECT_TRUE(link.IsReconnecting());
    EXPECT_FALSE(link.Connection().Active());
    EXPECT_NO_THROW(link.PressKey(KeyUnit));

    // Reopening fails quietly while the port is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens >= 2; }, WaitMs));
    decoded.clear();
    sim = MakeGaugeSim(12.5);
    ASSERT_TRUE(sim->Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored.count() == 1; }, WaitMs));
    EXPECT_TRUE(WaitForReplies(link, 2));
    EXPECT_FALSE(link.IsReconnecting());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(errors.count(), 0);
    // The link tells of the loss; the engine's error display hears nothing of it.
    EXPECT_EQ(displayed, 0);
    link.Connection().OnBeforeOpen = nullptr;
}

// The loss of one line, told only after the link has gone online elsewhere, is old news.
TEST_F(LineFaultTest, ALossReportedAfterGoingOnlineAgainIsIgnored) {
    ASSERT_NO_FATAL_FAILURE(ConnectToGaugeSim());
    sim->Stop();
    // Without handling Qt's events: the worker finds the line gone on the key's write, and its
    // report of the loss stays queued.
    link.PressKey(KeyView);
    quelnet::TMainThreadQueue::Instance().RunSynchronousCallsUntil(
        [&] { return link.Connection().LineLost(); });
    link.GoOnline(QStringLiteral("Simulated gauge"));

    EXPECT_TRUE(WaitForReplies(link, 3));
    EXPECT_EQ(lost.count(), 0);
    EXPECT_FALSE(link.IsReconnecting());
    EXPECT_TRUE(link.Connection().Active());
}

TEST_F(LineFaultTest, GoingOfflineStopsTheReopening) {
    ASSERT_NO_FATAL_FAILURE(ConnectToGaugeSim());
    std::atomic<int> opens = 0;
    link.Connection().OnBeforeOpen = [&](quelnet::TModbusConnection&) { ++opens; };
    sim->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() == 1; }, WaitMs));
    link.GoOffline();
    EXPECT_FALSE(link.IsOnline());
    EXPECT_FALSE(link.IsReconnecting());

    sim = MakeGaugeSim(12.5);
    ASSERT_TRUE(sim->Start());
    // Nothing may open the port again, however long we give it.
    EXPECT_FALSE(
        QTest::qWaitFor([&] { return opens > 0; }, 2 * link::GaugeLink::ReopenIntervalMs + 500));
    EXPECT_FALSE(link.Connection().Active());
    EXPECT_EQ(restored.count(), 0);
    link.Connection().OnBeforeOpen = nullptr;
}

// Destroying the link in each state returns: the engine's close keeps serving the simulated
// gauge's worker while it waits for the client's.
TEST_F(LineFaultTest, DestroyingTheLinkNeverHangs) {
    sim = MakeGaugeSim(std::nullopt);
    ASSERT_TRUE(sim->Start());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto online = std::make_unique<link::GaugeLink>(FFamily, nullptr, FLocale);
        online->GoOnline(LinkPath);
        ASSERT_TRUE(WaitForReplies(*online));
        online->PressKey(KeyView);
        online.reset();

        auto simulated = std::make_unique<link::GaugeLink>(FFamily, nullptr, FLocale);
        simulated->GoOnline(QStringLiteral("Simulated gauge"));
        ASSERT_TRUE(WaitForReplies(*simulated));
        simulated->PressKey(KeyView);
        simulated.reset();
    }

    auto reconnecting = std::make_unique<link::GaugeLink>(FFamily, nullptr, FLocale);
    QSignalSpy reconnectingLost(reconnecting.get(), &link::GaugeLink::lineLost);
    reconnecting->GoOnline(LinkPath);
    ASSERT_TRUE(WaitForReplies(*reconnecting));
    sim->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reconnectingLost.count() == 1; }, WaitMs));
    reconnecting.reset();
}

} // namespace
} // namespace gauge::testing_support
