// The gauge application: the application object first, then the engine and its pump on the
// GUI thread, the title, the main form (the test database, the main window and its two
// dialogs, kept for the whole run), then the event loop.

#include "form/main_form.h"
#include "link/engine_pump.h"
#include "quelnet/clock_resolution.h"
#include "ui/gauge_application.h"

#include <cstdio>
#include <optional>

namespace {

// Errors before the event loop runs stop the program: on stderr and in a box.
int Refuse(gauge::ui::GaugeApplication& application, const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    application.Errors().ShowNow(QString::fromUtf8(error.what()));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    gauge::ui::GaugeApplication application(argc, argv);

    // A clock too coarse for the line's timing stops the program with the engine's message.
    std::optional<quelnet::TEngineScope> engine;
    try {
        engine.emplace();
    } catch (const std::exception& error) {
        return Refuse(application, error);
    }
    gauge::link::EnginePump pump;

    gauge::ui::GaugeApplication::SetTitle();
    std::optional<gauge::form::MainForm> form;
    try {
        form.emplace(application.Errors(), application.Boxes());
    } catch (const std::exception& error) {
        return Refuse(application, error);
    }
    form->Window().show();
    return application.exec();
}
