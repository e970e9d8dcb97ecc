// The application object: an exception escaping any handler is shown and the program goes on;
// the engine's errors reach the same display.

#include "application_test_boxes.h"
#include "quelnet/exception_display.h"
#include "quelnet/quelnet_error.h"
#include "ui/gauge_application.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace gauge::ui {
namespace {

using testing::ApplicationBoxes;

constexpr int WaitMs = 10000;

// Every test shares the one GaugeApplication and the static recording boxes from main. Resetting
// them before and after each test keeps one test's boxes out of the next test's counts.
class GaugeApplicationTest : public ::testing::Test {
protected:
    GaugeApplicationTest() { ApplicationBoxes().Reset(); }
    ~GaugeApplicationTest() override { ApplicationBoxes().Reset(); }

    // Five rounds let a box that closes queue the next one, so counts checked afterwards include
    // boxes shown one after another.
    void Settle() {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }
};

// A zero-time single shot runs its lambda from the event loop. The exception leaves the slot, is
// shown as a critical box, and a second single shot must still run to prove the loop survived.
TEST_F(GaugeApplicationTest, AnExceptionThrownInASlotIsShownAndTheProgramGoesOn) {
    QTimer::singleShot(
        0, [] { throw std::runtime_error("'abc' is not a valid floating point value"); });
    ASSERT_TRUE(QTest::qWaitFor([] { return ApplicationBoxes().shown.size() == 1; }, WaitMs));
    EXPECT_EQ(ApplicationBoxes().shown[0].request.Text,
              QStringLiteral("'abc' is not a valid floating point value"));
    EXPECT_EQ(ApplicationBoxes().shown[0].request.Icon, QMessageBox::Critical);

    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, WaitMs)) << "the event loop goes on";
}

// The first click throws an engine error. The second click must still reach the handler, showing
// that the throw left the button and its connection working.
TEST_F(GaugeApplicationTest, AnExceptionInAClickHandlerLeavesTheButtonWorking) {
    QPushButton button(QStringLiteral("Online"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        if (++clicks == 1)
            throw quelnet::EQuelnetError(quelnet::msg::CouldNotOpen);
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return ApplicationBoxes().shown.size() == 1; }, WaitMs));
    EXPECT_EQ(ApplicationBoxes().shown[0].request.Text,
              QStringLiteral("Could not open serial port"));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

// A hundred timers throwing the same text must give one box, the same flood rule the ErrorDisplay
// keeps.
TEST_F(GaugeApplicationTest, AHundredIdenticalErrorsFromHandlersShowOneBox) {
    for (int i = 0; i < 100; ++i)
        QTimer::singleShot(0, [] { throw std::runtime_error("Server is busy"); });
    ASSERT_TRUE(QTest::qWaitFor([] { return !ApplicationBoxes().shown.empty(); }, WaitMs));
    Settle();
    EXPECT_EQ(ApplicationBoxes().shown.size(), 1u);
}

// Two different texts give two boxes in the order they fired. deepest of 1 shows the second opened
// only after the first closed.
TEST_F(GaugeApplicationTest, TwoDifferentErrorsShowTwoBoxesOneAfterTheOther) {
    QTimer::singleShot(0, [] { throw std::runtime_error("first"); });
    QTimer::singleShot(0, [] { throw std::runtime_error("second"); });
    ASSERT_TRUE(QTest::qWaitFor([] { return ApplicationBoxes().shown.size() == 2; }, WaitMs));
    Settle();
    EXPECT_EQ(ApplicationBoxes().Texts(), (std::vector<QString>{"first", "second"}));
    EXPECT_EQ(ApplicationBoxes().deepest, 1);
}

// RouteEngineErrors is not called here, so the test expects the application object to have routed
// engine errors to its display already.
TEST_F(GaugeApplicationTest, EngineErrorsOfWorkerThreadsAreShownOnTheGuiThread) {
    std::thread worker([] {
        quelnet::ShowException(
            std::make_exception_ptr(quelnet::EQuelnetError(quelnet::msg::InternalError)), nullptr);
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([] { return ApplicationBoxes().shown.size() == 1; }, WaitMs));
    EXPECT_EQ(ApplicationBoxes().shown[0].request.Text, QStringLiteral("Internal error"));
    EXPECT_EQ(ApplicationBoxes().shown[0].thread, std::this_thread::get_id());
}

// SetTitle sets both the application name and the display name, and the display name is the title
// error boxes use.
TEST_F(GaugeApplicationTest, TheTitleIsWhatErrorBoxesShow) {
    GaugeApplication::SetTitle();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Zura vozu"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Zura vozu"));
}

// The count is checked straight after ShowNow with no wait, so ShowNow must show the box before it
// returns, unlike Show.
TEST_F(GaugeApplicationTest, AStartFailureIsShownAtOnce) {
    static_cast<GaugeApplication*>(QCoreApplication::instance())
        ->Errors()
        .ShowNow(QStringLiteral("Failed to enhance system clock resolution"));
    ASSERT_EQ(ApplicationBoxes().shown.size(), 1u);
    EXPECT_EQ(ApplicationBoxes().shown[0].request.Text,
              QStringLiteral("Failed to enhance system clock resolution"));
}

} // namespace
} // namespace gauge::ui
