// The error display: one box at a time on the GUI thread, a flood of one text shown once.

#include "quelnet/exception_display.h"
#include "quelnet/quelnet_error.h"
#include "testing/recording_message_boxes.h"
#include "ui/error_display.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace gauge::ui {
namespace {

using testing::RecordingMessageBoxes;

// Upper bound for each qWaitFor. A wait returns as soon as its condition holds, so this only caps
// how long a failing test hangs.
constexpr int WaitMs = 10000;

// Each test gets fresh recording boxes and a display wired to them. display is declared after
// boxes, so it is built after them and destroyed before them.
class ErrorDisplayTest : public ::testing::Test {
protected:
    // Lets everything queued so far run, and what that queues in turn.
    void Settle() {
        // Five rounds is a fixed depth. Work queued more than five hops deep after the first box
        // would not be drained before the counts are checked.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    RecordingMessageBoxes boxes;
    ErrorDisplay display{boxes};
};

TEST_F(ErrorDisplayTest, ShowsTheMessageInAnErrorBoxWithTheApplicationsTitle) {
    display.Show(QStringLiteral("Could not open serial port"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 1; }, WaitMs));
    const MessageBoxRequest& box = boxes.shown[0].request;
    EXPECT_EQ(box.Text, QStringLiteral("Could not open serial port"));
    EXPECT_EQ(box.Title, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// A hundred identical Show calls made before any box runs must collapse into one box, and
// afterwards Waiting must report nothing left queued.
TEST_F(ErrorDisplayTest, AFloodOfOneErrorShowsOneBox) {
    for (int i = 0; i < 100; ++i)
        display.Show(QStringLiteral("Server is busy"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, WaitMs));
    Settle();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(display.Waiting(), 0);
}

TEST_F(ErrorDisplayTest, TheSameErrorWhileItsBoxIsOpenIsDroppedAnotherWaitsItsTurn) {
    // whileOpen runs while the box for "first" is open. The hundred repeats of "first" must be
    // dropped, and "second" must wait its turn. deepest staying at 1 means "second" opened only
    // after "first" closed.
    boxes.whileOpen = [&](const MessageBoxRequest& request) {
        if (request.Text != QStringLiteral("first"))
            return;
        for (int i = 0; i < 100; ++i)
            display.Show(QStringLiteral("first"));
        display.Show(QStringLiteral("second"));
    };
    display.Show(QStringLiteral("first"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, WaitMs));
    Settle();
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"first", "second"}));
    EXPECT_EQ(boxes.deepest, 1) << "a second box opened over the first";
}

// A text is deduplicated only while its box is open or queued. Once the box closes, the same text
// opens a new box.
TEST_F(ErrorDisplayTest, AnErrorShownAndClosedShowsAgainWhenItComesBack) {
    display.Show(QStringLiteral("Illegal data address"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 1; }, WaitMs));
    display.Show(QStringLiteral("Illegal data address"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 2; }, WaitMs));
}

// ShowException is called from a plain std::thread. After RouteEngineErrors, those hundred calls
// must reach the display as one box, shown on the thread that runs the test.
TEST_F(ErrorDisplayTest, EngineErrorsFromWorkerThreadsAreShownOnTheGuiThread) {
    display.RouteEngineErrors();
    std::thread worker([] {
        for (int i = 0; i < 100; ++i)
            quelnet::ShowException(
                std::make_exception_ptr(quelnet::EQuelnetError(quelnet::msg::CouldNotOpen)),
                nullptr);
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.empty(); }, WaitMs));
    Settle();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].request.Text, QStringLiteral("Could not open serial port"));
    EXPECT_EQ(boxes.shown[0].thread, std::this_thread::get_id());
}

// The display routes engine errors and is then destroyed. The test expects a later ShowException
// from a worker to reach no box, so the routing must end with the display.
TEST(ErrorDisplayLifetime, EngineErrorsAfterTheDisplayHasGoneDoNotReachIt) {
    RecordingMessageBoxes boxes;
    {
        ErrorDisplay display(boxes);
        display.RouteEngineErrors();
    }
    std::thread worker([] {
        quelnet::ShowException(std::make_exception_ptr(std::runtime_error("late")), nullptr);
    });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.shown.empty());
}

// Guard returns true when the action returns normally. When the action throws, Guard returns false
// and shows the exception's what() text in a box.
TEST_F(ErrorDisplayTest, GuardShowsWhatTheActionRaisedAndSaysItFailed) {
    EXPECT_TRUE(display.Guard([] {}));
    EXPECT_FALSE(
        display.Guard([] { throw std::runtime_error("'' is not a valid floating point value"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 1; }, WaitMs));
    EXPECT_EQ(boxes.shown[0].request.Text,
              QStringLiteral("'' is not a valid floating point value"));
}

} // namespace
} // namespace gauge::ui
