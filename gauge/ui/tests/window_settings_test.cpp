// What the main window keeps between runs, in settings of the test's own: size and place, the
// split between the left column and the chart, the port last taken online.

#include "testing/isolated_settings.h"
#include "testing/recording_message_boxes.h"
#include "ui/main_window.h"
#include "ui/window_settings.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace gauge::ui {
namespace {

// Upper bound for waiting until a requested geometry has taken effect.
constexpr int WaitMs = 10000;

// One run of the program: its window, remembering.
struct ProgramRun {
    // The window needs boxes and the settings need the window, which the member order guarantees.
    // FormCreate runs before show.
    ProgramRun() : window(protocol::Family::Torque, boxes), settings(window) {
        // Every question is answered OK, so a close confirmation lets the window close and save.
        boxes.answer = [](const MessageBoxRequest&) { return QMessageBox::Ok; };
        window.FormCreate();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    template <typename T = QWidget> T* Find(const char* name) {
        return window.findChild<T*>(QString::fromUtf8(name));
    }

    testing::RecordingMessageBoxes boxes;
    MainWindow window;
    WindowSettings settings;
};

TEST(WindowSettings, AFirstRunShowsTheWindowAsDesigned) {
    const testing::IsolatedSettings isolated;
    ProgramRun run;
    testing::RecordingMessageBoxes boxes;
    // This window has no WindowSettings and no FormCreate, and serves as the reference for where
    // the window places itself.
    MainWindow forgetful(protocol::Family::Torque, boxes);
    forgetful.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&forgetful));
    EXPECT_EQ(run.window.size(), QSize(1264, 762));
    EXPECT_EQ(run.window.geometry(), forgetful.geometry()) << "centred as the window places itself";
    EXPECT_EQ(run.Find("左栏")->width(), 229);
    EXPECT_EQ(run.Find<QComboBox>("ComComboBox1")->currentText(), QStringLiteral("COM1"));
}

TEST(WindowSettings, TheNextRunFindsTheWindowThePortAndTheSplitAsTheOperatorLeftThem) {
    const testing::IsolatedSettings isolated;
    const QRect moved(60, 50, 1100, 700);
    {
        ProgramRun first;
        first.window.setGeometry(moved);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.window.geometry() == moved; }, WaitMs));
        auto* splitter = first.Find<QSplitter>("MainSplitter");
        // Gives the left column 400 px and the chart the rest, minus the handle.
        splitter->setSizes({400, splitter->width() - 400 - splitter->handleWidth()});
        first.Find<QComboBox>("ComComboBox1")->setEditText(QStringLiteral("/dev/ttyUSB3"));
        // Only the port taken online is kept. The text typed afterwards must not be restored.
        first.Find<QPushButton>("按钮_联机")->click();
        first.Find<QComboBox>("ComComboBox1")->setEditText(QStringLiteral("typed, never used"));
        EXPECT_TRUE(first.window.close());
    }
    // The default QSettings file lies under the isolated path, so the test writes only its own
    // settings.
    EXPECT_TRUE(QSettings().fileName().startsWith(isolated.Path()));

    ProgramRun second;
    EXPECT_EQ(second.window.geometry(), moved);
    EXPECT_EQ(second.Find("左栏")->width(), 400);
    EXPECT_EQ(second.Find<QComboBox>("ComComboBox1")->currentText(),
              QStringLiteral("/dev/ttyUSB3"));
}

TEST(WindowSettings, ACancelledCloseKeepsNothing) {
    const testing::IsolatedSettings isolated;
    {
        ProgramRun cancelled;
        // Cancelling the close question makes close() return false, and no geometry is saved.
        cancelled.boxes.answer = [](const MessageBoxRequest&) { return QMessageBox::Cancel; };
        cancelled.window.resize(900, 600);
        EXPECT_FALSE(cancelled.window.close());
    }
    EXPECT_FALSE(QSettings().contains(QStringLiteral("MainWindow/geometry")));
}

} // namespace
} // namespace gauge::ui
