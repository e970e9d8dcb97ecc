/*
 * Simulates a gauge. Limits, the force, the zero offset, the peak and the stored minimum are all
 * kept in the family's base unit. They are converted to the current unit index only when read or
 * published: Reading, Publish and the log texts multiply by UnitFactor at call time. A Unit key
 * press therefore changes every shown value at once, with nothing stored being rescaled. Sense
 * feeds the force, and PressKey changes zero, peak, memo and unit state.
 */
#include "gauge_model.h"

#include <algorithm>
#include <cstdio>

namespace gauge::sim {
namespace {

using namespace gauge::protocol;

constexpr double PoundForce = 4.4482216152605; // N per lbf
constexpr double MetrePerInch = 0.0254;

// Up to four decimals, without trailing zeros.
std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string s = text;
    // %.4f always prints four decimals, which are trimmed here. "12.5000" becomes "12.5", and
    // "3.0000" becomes "3." and then "3". A small negative prints "-0.0000", which ends as "-0"
    // and is returned as "0".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') {
        s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

} // namespace

double UnitFactor(Family family, std::uint16_t unitIndex, double gravity) {
    const bool torque = family == Family::Torque;
    switch (unitIndex) {
    case 2: // kg.cm or kgf
        return torque ? 100.0 / gravity : 1.0 / gravity;
    case 3: // lb.in or lbf
        return torque ? 1.0 / (PoundForce * MetrePerInch) : 1.0 / PoundForce;
    default: // N.m or N
        return 1.0;
    }
}

// Index 1 goes to 2 and is never reached again. Any index above 3 goes back to 0.
std::uint16_t NextUnitIndex(std::uint16_t unitIndex) {
    switch (unitIndex) {
    case 0:
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

// The settings are given in the starting unit and divided into base units. With torque, index 2
// and gravity 9.8, an upper limit of 20 kg.cm becomes 20 / (100 / 9.8) = 1.96 N.m, and it is
// published back as 20.
GaugeModel::GaugeModel(const Settings& settings)
    : FFamily(settings.Family), FCapacityIndex(settings.CapacityIndex),
      FUnitIndex(settings.UnitIndex), FGravity(settings.Gravity) {
    const double factor = UnitFactor(FFamily, FUnitIndex, FGravity);
    FUpperLimit = settings.UpperLimit / factor;
    FLowerLimit = settings.LowerLimit / factor;
    FMinPeakHold = settings.MinPeakHold / factor;
}

double GaugeModel::Shown(double baseValue) const {
    return baseValue * UnitFactor(FFamily, FUnitIndex, FGravity);
}

// The peak only follows the force while peak hold is on. It is the largest signed zeroed force,
// not the largest magnitude.
void GaugeModel::Sense(double force) {
    FForce = force;
    if (FPeakHold) {
        FPeak = std::max(FPeak, FForce - FZeroOffset);
    }
}

double GaugeModel::Reading() const {
    return Shown(FPeakHold ? FPeak : FForce - FZeroOffset);
}

// Registers start zeroed, so any register not set here reads 0. Gravity is published as it is,
// without unit conversion; the two indices go out as raw words.
Registers GaugeModel::Publish() const {
    Registers r{};
    PutFloat(r, ReadingRegister, static_cast<float>(Reading()));
    PutFloat(r, UpperLimitRegister, static_cast<float>(Shown(FUpperLimit)));
    PutFloat(r, LowerLimitRegister, static_cast<float>(Shown(FLowerLimit)));
    PutFloat(r, MinStoredRegister, static_cast<float>(Shown(FMinStored)));
    PutFloat(r, MinPeakHoldRegister, static_cast<float>(Shown(FMinPeakHold)));
    PutFloat(r, GravityRegister, static_cast<float>(FGravity));
    r[CapacityIndexRegister] = FCapacityIndex;
    r[UnitIndexRegister] = FUnitIndex;
    return r;
}

std::string GaugeModel::PressKey(std::uint16_t code) {
    const std::string key = "key " + std::to_string(code);
    switch (code) {
    // The log reports the reading after the switch, in the new unit.
    case KeyUnit: {
        const std::uint16_t from = FUnitIndex;
        FUnitIndex = NextUnitIndex(FUnitIndex);
        return key + " (Unit): unit index " + std::to_string(from) + " -> " +
               std::to_string(FUnitIndex) + ", reading " + Number(Reading());
    }
    case KeyMemo:
        // Memo stores whatever the reading shows: the held peak if peak hold is on, otherwise the
        // zeroed force.
        FMinStored = FPeakHold ? FPeak : FForce - FZeroOffset;
        return key + " (Memo): minimum stored value " + Number(Shown(FMinStored));
    case KeyPeak:
        FPeakHold = !FPeakHold;
        // The peak restarts from the current zeroed force whether hold is being turned on or off.
        FPeak = FForce - FZeroOffset;
        return key + " (Peak): peak hold " + (FPeakHold ? "on" : "off");
    case KeyZero:
        // The offset is the raw force, so later readings are measured from here. The peak restarts
        // at 0 of the new zero.
        FZeroOffset = FForce;
        FPeak = 0.0;
        return key + " (Zero): reading zeroed at " + Number(Shown(FZeroOffset));
    default:
        return key + ": no action";
    }
}

} // namespace gauge::sim
