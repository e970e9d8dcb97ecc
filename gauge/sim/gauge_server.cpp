/*
 * Serves the model over the engine's Modbus server. Only function codes 3, 6 and 16 are accepted.
 * Each accepted query first senses the force once and freezes a snapshot of the published
 * registers, and the holding-register reads of that query answer from the snapshot. Only
 * KeyRegister can be written, and each value written there is passed to PressKey and logged.
 */
#include "gauge_server.h"

#include "quelnet/modbus_types.h"

namespace gauge::sim {

using namespace quelnet;
using namespace gauge::protocol;

GaugeServer::GaugeServer(TModbusConnection& connection, std::uint8_t address, GaugeModel& model,
                         std::function<double()> force, std::function<void(const std::string&)> log)
    : FModel(model), FForce(std::move(force)), FLog(std::move(log)) {
    FServer.SetAddress(address);
    FServer.SetConnection(&connection);
    FServer.OnAcceptCommand = [this](TModbusServer&, std::uint8_t command, bool& accept) {
        accept = command == fnReadHoldingRegisters || command == fnWriteSingleRegister ||
                 command == fnWriteMultipleRegisters;
        if (accept) {
            // One reading per query, so that the registers of a reply belong together.
            FModel.Sense(FForce());
            FSnapshot = FModel.Publish();
        }
    };
    // Reads below RegisterCount are allowed; higher addresses are refused.
    FServer.OnCanReadHoldingRegister = [](TModbusServer&, std::uint16_t regAddr, bool& allow) {
        allow = regAddr < RegisterCount;
    };
    FServer.OnGetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t regAddr,
                                               std::uint16_t& value) {
        value = FSnapshot[regAddr];
    };
    FServer.OnCanWriteHoldingRegister = [](TModbusServer&, std::uint16_t regAddr, std::uint16_t,
                                           TItemWriteStatus& status) {
        status = regAddr == KeyRegister ? iwsAllowWrite : iwsIllegalAddress;
    };
    // The address is not checked here, because OnCanWriteHoldingRegister lets only KeyRegister
    // through.
    FServer.OnSetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t, std::uint16_t key) {
        FLog(FModel.PressKey(key));
    };
}

} // namespace gauge::sim
