#include "register_map.h"

#include "display_tables.h"

#include <cmath>

namespace gauge::logic {
namespace {

QString ToQString(std::string_view entry) {
    return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}

} // namespace

double RegisterFloat(std::uint16_t high, std::uint16_t low) {
    return static_cast<double>(protocol::DecodeFloat(high, low));
}

RegisterMap::RegisterMap(const QLocale& locale) : FLocale(locale) {
    FLocale.setNumberOptions(FLocale.numberOptions() | QLocale::OmitGroupSeparator);
}

void RegisterMap::DecodeReply(protocol::RegisterView registers) {
    using namespace protocol;
    const auto value = [&](std::size_t first) {
        return RegisterFloat(registers[first], registers[first + 1]);
    };
    const std::uint16_t capacityIndex = registers[CapacityIndexRegister];
    const std::uint16_t unitIndex = registers[UnitIndexRegister];

    ShowModel(capacityIndex);
    ShowUnit(unitIndex);
    if (const auto decimals = DecimalPlaces(capacityIndex, unitIndex))
        FDecimals = *decimals;
    ShowReading(value(ReadingRegister));
    ShowUpperLimit(value(UpperLimitRegister));
    ShowLowerLimit(value(LowerLimitRegister));
    ShowMinStored(value(MinStoredRegister));
    ShowMinPeakHold(value(MinPeakHoldRegister));
    ShowGravity(value(GravityRegister));
}

void RegisterMap::ShowModel(std::uint16_t capacityIndex) {
    if (const auto capacity = CapacityText(capacityIndex))
        FTexts.Model = ToQString(ModelPrefix()) + ToQString(*capacity);
}

void RegisterMap::ShowUnit(std::uint16_t unitIndex) {
    if (const auto unit = UnitText(unitIndex)) {
        FTexts.Unit = ToQString(*unit);
        FTexts.ReadoutUnit = FTexts.Unit;
    }
}

void RegisterMap::ShowReading(double value) {
    FTexts.Reading = Format(value);
}

void RegisterMap::ShowUpperLimit(double value) {
    FTexts.UpperLimit = Format(value);
    FUpperLimit = value;
}

void RegisterMap::ShowLowerLimit(double value) {
    FTexts.LowerLimit = Format(value);
    FLowerLimit = value;
}

void RegisterMap::ShowMinStored(double value) {
    FTexts.MinStored = Format(value);
}

void RegisterMap::ShowMinPeakHold(double value) {
    FTexts.MinPeakHold = Format(value);
}

void RegisterMap::ShowGravity(double value) {
    FTexts.Gravity = Format(value);
}

QString RegisterMap::Format(double value) const {
    const QString zero = FLocale.toString(0.0, 'f', FDecimals);
    // A small negative value that rounds to zero reads as zero, not as "-0.000".
    if (std::signbit(value) && FLocale.toString(-value, 'f', FDecimals) == zero)
        return zero;
    return FLocale.toString(value, 'f', FDecimals);
}

} // namespace gauge::logic
