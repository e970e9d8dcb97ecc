/*
 * Decodes one reply's register block into the display texts, the decimal places and the unrounded
 * limits, all kept in FReadout. DecodeReply reads the capacity and unit indices and updates the
 * model, the unit labels and the places only when the tables have entries for those indices. It
 * then formats the six float values. That order matters because Format reads FReadout.Decimals.
 * FReadout persists across replies, so an out-of-table index leaves the previous reply's label and
 * places in place.
 */
#include "register_map.h"

#include "display_tables.h"
#include "numbers/number_text.h"

namespace gauge::logic {
namespace {

// The length is passed explicitly because a string_view need not be null-terminated.
QString ToQString(std::string_view entry) {
    return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}

} // namespace

// Widening a float to double is exact, so no precision is added or lost here.
double RegisterFloat(std::uint16_t high, std::uint16_t low) {
    return static_cast<double>(protocol::DecodeFloat(high, low));
}

// Strict turns grouping off for output, so values never carry thousands separators.
RegisterMap::RegisterMap(Family family, const QLocale& locale)
    : FFamily(family), FLocale(numbers::Strict(locale)) {}

const Readout& RegisterMap::DecodeReply(protocol::RegisterView registers) {
    using namespace protocol;
    // Each value occupies a register pair, high word at first and low word at first + 1.
    const auto value = [&](std::size_t first) {
        return RegisterFloat(registers[first], registers[first + 1]);
    };
    const std::uint16_t capacityIndex = registers[CapacityIndexRegister];
    const std::uint16_t unitIndex = registers[UnitIndexRegister];

    ShowModel(capacityIndex);
    ShowUnit(unitIndex);
    // The places must be settled before the Show calls below, because each value is formatted with
    // them. With no table entry, the earlier places stay, which are 0 before any reply.
    if (const auto decimals = DecimalPlaces(FFamily, capacityIndex, unitIndex))
        FReadout.Decimals = *decimals;
    ShowReading(value(ReadingRegister));
    ShowUpperLimit(value(UpperLimitRegister));
    ShowLowerLimit(value(LowerLimitRegister));
    ShowMinStored(value(MinStoredRegister));
    ShowMinPeakHold(value(MinPeakHoldRegister));
    ShowGravity(value(GravityRegister));
    return FReadout;
}

void RegisterMap::ShowModel(std::uint16_t capacityIndex) {
    if (const auto capacity = CapacityText(FFamily, capacityIndex))
        FReadout.Texts.Model = ToQString(ModelPrefix(FFamily)) + ToQString(*capacity);
}

void RegisterMap::ShowUnit(std::uint16_t unitIndex) {
    if (const auto unit = UnitText(FFamily, unitIndex)) {
        FReadout.Texts.Unit = ToQString(*unit);
        // ReadoutUnit is copied from Unit, so both labels always show the same unit.
        FReadout.Texts.ReadoutUnit = FReadout.Texts.Unit;
    }
}

void RegisterMap::ShowReading(double value) {
    FReadout.Texts.Reading = Format(value);
}

void RegisterMap::ShowUpperLimit(double value) {
    FReadout.Texts.UpperLimit = Format(value);
    // The unrounded value is kept alongside the text; the chart reads this one.
    FReadout.UpperLimit = value;
}

void RegisterMap::ShowLowerLimit(double value) {
    FReadout.Texts.LowerLimit = Format(value);
    FReadout.LowerLimit = value;
}

void RegisterMap::ShowMinStored(double value) {
    FReadout.Texts.MinStored = Format(value);
}

void RegisterMap::ShowMinPeakHold(double value) {
    FReadout.Texts.MinPeakHold = Format(value);
}

void RegisterMap::ShowGravity(double value) {
    FReadout.Texts.Gravity = Format(value);
}

// numbers::Fixed drops the minus sign of a value that rounds to zero.
QString RegisterMap::Format(double value) const {
    return numbers::Fixed(value, FReadout.Decimals, FLocale);
}

} // namespace gauge::logic
