#pragma once
// Decodes one 18-register reply of the gauge and prints what the main window would show, with
// the user's locale settings. gauge-decode-torque and gauge-decode-spring differ only in the
// family they pass.

#include "protocol/gauge_protocol.h"

int RunDecode(int argc, char** argv, gauge::protocol::Family family);
