// The torque meter.
#include "run_program.h"

int main(int argc, char** argv) {
    return gauge::app::RunProgram(argc, argv, gauge::protocol::Family::Torque);
}
