#pragma once
// The simulator's command line.

#include "quelnet/modbus_types.h"
#include "sim/gauge_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gauge_sim {

struct SimOptions {
    std::string port;    // a serial port to serve, or
    std::string ptyLink; // a link to make to the far end of a pseudo-terminal pair of our own
    std::uint8_t address = 1;
    std::uint32_t baud = 9600;
    quelnet::TParityScheme parity = quelnet::psNone;
    quelnet::TDataBits dataBits = quelnet::db8;
    quelnet::TStopBits stopBits = quelnet::sb1;
    quelnet::TFrameEnd frameEnd = quelnet::feSilence;
    gauge::sim::Settings gauge;
    std::optional<double> reading; // a fixed reading, in the unit of gauge.UnitIndex
    std::uint32_t seed = 1;
    bool help = false;
};

// Raises std::invalid_argument with a message for the user.
SimOptions ParseOptions(const std::vector<std::string>& args);

extern const char* const Usage;

} // namespace gauge_sim
