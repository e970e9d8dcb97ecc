// The main of the application object's tests: GoogleTest inside the GaugeApplication itself,
// whose message boxes are answered by a recording stand-in.

#include "application_test_boxes.h"
#include "ui/gauge_application.h"

#include <gtest/gtest.h>

namespace gauge::testing {

RecordingMessageBoxes& ApplicationBoxes() {
    static RecordingMessageBoxes boxes;
    return boxes;
}

} // namespace gauge::testing

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    gauge::ui::GaugeApplication application(argc, argv, gauge::testing::ApplicationBoxes());
    return RUN_ALL_TESTS();
}
