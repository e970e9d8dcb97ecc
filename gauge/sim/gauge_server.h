#pragma once
// A simulated gauge on the line: an engine server that publishes the model as the gauge's
// register map. Holding registers 0 to 17 are read as one snapshot per query; register 100
// takes key codes. Everything else is refused: other functions with exception code 1, other
// registers with exception code 2.

#include "gauge_model.h"
#include "quelnet/modbus_server.h"

#include <functional>
#include <string>

namespace gauge::sim {

class GaugeServer {
public:
    // force: the sensor's force now, in base units; log: one line per key press.
    GaugeServer(quelnet::TModbusConnection& connection, std::uint8_t address, GaugeModel& model,
                std::function<double()> force, std::function<void(const std::string&)> log);

private:
    quelnet::TModbusServer FServer;
    GaugeModel& FModel;
    std::function<double()> FForce;
    std::function<void(const std::string&)> FLog;
    Registers FSnapshot{};
};

} // namespace gauge::sim
