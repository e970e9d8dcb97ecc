#include "run_program.h"

#include "form/main_form.h"
#include "link/engine_pump.h"
#include "quelnet/clock_resolution.h"
#include "termination_signals.h"
#include "ui/gauge_application.h"
#include "ui/window_settings.h"

#include <cstdio>
#include <optional>

namespace gauge::app {
namespace {

// Errors before the event loop runs stop the program: on stderr and in a box.
int Refuse(ui::GaugeApplication& application, const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    application.Errors().ShowNow(QString::fromUtf8(error.what()));
    return 1;
}

} // namespace

int RunProgram(int argc, char** argv, protocol::Family family) {
    ui::GaugeApplication application(argc, argv);

    // A clock too coarse for the line's timing stops the program with the engine's message.
    std::optional<quelnet::TEngineScope> engine;
    try {
        engine.emplace();
    } catch (const std::exception& error) {
        return Refuse(application, error);
    }
    link::EnginePump pump;

    ui::GaugeApplication::SetTitle();
    std::optional<form::MainForm> form;
    try {
        form.emplace(family, application.Errors(), application.Boxes());
    } catch (const std::exception& error) {
        return Refuse(application, error);
    }
    const ui::WindowSettings settings(form->Window());
    // A signal ends the program without the close question; what is being recorded stays in
    // its journal for the next start.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &application,
                     [](int signalNumber) { QCoreApplication::exit(128 + signalNumber); });
    form->Window().show();
    form->CheckAtStart();
    return application.exec();
}

} // namespace gauge::app
