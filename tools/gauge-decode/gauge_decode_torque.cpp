/*
 * Entry point that decodes replies as the torque meter family.
 */
#include "decode_program.h"

int main(int argc, char** argv) {
    return RunDecode(argc, argv, gauge::protocol::Family::Torque);
}
