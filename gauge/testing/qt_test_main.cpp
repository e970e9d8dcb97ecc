// The main of the gauge's tests: GoogleTest inside a Qt application object, so that models,
// timers, signals and (in window tests) widgets work as in the program. Window tests run on the
// offscreen platform unless another is asked for.

#include <QStandardPaths>
#include <gtest/gtest.h>

#ifdef GAUGE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
#ifdef GAUGE_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // No test reads or writes the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    TestApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
