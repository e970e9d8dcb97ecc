// The gauge application: the application object first, then the engine, the title, the main
// window and its two dialogs (kept for the whole run), then the event loop.

#include "error_display.h"
#include "gauge_application.h"
#include "main_window.h"
#include "new_test_dialog.h"
#include "platform/clock_resolution.h"
#include "statistics_dialog.h"

#include <cstdio>
#include <optional>

int main(int argc, char** argv) {
    gauge::GaugeApplication application(argc, argv);

    // A clock too coarse for the line's timing stops the program with the engine's message.
    std::optional<quelnet::TEngineScope> engine;
    try {
        engine.emplace();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        application.Errors().ShowNow(QString::fromUtf8(error.what()));
        return 1;
    }

    gauge::GaugeApplication::SetTitle();
    gauge::MainWindow window(application.Boxes());
    gauge::NewTestDialog newTest(application.Boxes(), application.Errors(), &window);
    gauge::StatisticsDialog statistics(&window);
    window.FormCreate();
    window.show();
    return application.exec();
}
