#pragma once
// The state of a simulated gauge and what its keys do to it: the reading with its zero offset
// and peak hold, the limits, the stored minimum, the unit and capacity indices, and the 18
// holding registers it publishes. Values are kept in the family's base unit (N.m for the torque
// meter, N for the spring tester) and shown in the unit of the current unit index.

#include "protocol/gauge_protocol.h"

#include <cstdint>
#include <string>

namespace gauge::sim {

using gauge::protocol::Registers;

using gauge::protocol::Family;

// Values are in the unit of UnitIndex.
struct Settings {
    protocol::Family Family = protocol::Family::Torque;
    std::uint16_t CapacityIndex = 2;
    std::uint16_t UnitIndex = 0;
    double UpperLimit = 25.0;
    double LowerLimit = 15.0;
    double MinPeakHold = 1.0;
    double Gravity = 9.81;
};

// How many units of `unitIndex` make one base unit. Index 1 has no unit text on the gauge and
// shows base units; the kilogram units use the gauge's own gravity value.
double UnitFactor(Family family, std::uint16_t unitIndex, double gravity);

// The unit index the Unit key goes to: 0, 2, 3 and round again.
std::uint16_t NextUnitIndex(std::uint16_t unitIndex);

class GaugeModel {
public:
    explicit GaugeModel(const Settings& settings);

    // The sensor's force now, in base units; the reading follows it, through the zero offset
    // and the peak hold.
    void Sense(double force);
    // The value the reading shows, in the current unit.
    double Reading() const;
    Registers Publish() const;
    // Carries out a key; returns what it did, for the log.
    std::string PressKey(std::uint16_t code);

    std::uint16_t UnitIndex() const { return FUnitIndex; }
    bool PeakHold() const { return FPeakHold; }

private:
    double Shown(double baseValue) const;

    Family FFamily;
    std::uint16_t FCapacityIndex;
    std::uint16_t FUnitIndex;
    double FGravity;
    // Base units from here on.
    double FUpperLimit;
    double FLowerLimit;
    double FMinPeakHold;
    double FMinStored = 0.0;
    double FForce = 0.0;
    double FZeroOffset = 0.0;
    bool FPeakHold = false;
    double FPeak = 0.0;
};

} // namespace gauge::sim
