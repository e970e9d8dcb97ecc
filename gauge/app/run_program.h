#pragma once
// The gauge application as a program: the application object first, then the engine and its
// pump on the GUI thread, the title, the main form (the measurement database, the main window
// and its dialogs, kept for the whole run), then the event loop. The torque meter and the
// spring tester differ only in the family they pass.

#include "protocol/gauge_protocol.h"

namespace gauge::app {

int RunProgram(int argc, char** argv, protocol::Family family);

} // namespace gauge::app
