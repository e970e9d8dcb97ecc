/*
 * Holds the gauge's model, unit and decimal-place tables for both families and answers lookups by
 * capacity and unit index. Each lookup picks the spring or torque table through ByFamily and then
 * indexes it. Any index at or past a table's end gives an empty optional, because the indices come
 * straight from the gauge's registers. DecimalPlaces first maps the unit index to one of three
 * rows through RowOfUnit, so unit indices 0 and 1 share a row.
 */
#include "display_tables.h"

#include <array>

namespace gauge::logic {
namespace {

using protocol::CapacityIndexCount;
using protocol::UnitIndexCount;

using CapacityTable = std::array<std::string_view, CapacityIndexCount>;
using UnitTable = std::array<std::string_view, UnitIndexCount>;
using DecimalsRow = std::array<std::uint8_t, CapacityIndexCount>;
using DecimalsTable = std::array<DecimalsRow, 3>;

// Any family other than Spring gets the torque table; the result is a reference to the constexpr
// table.
template <typename T> const T& ByFamily(Family family, const T& spring, const T& torque) {
    return family == Family::Spring ? spring : torque;
}

// Spring capacities carry their unit, torque capacities are bare numbers.
constexpr CapacityTable SpringCapacities = {
    "1N",   "2N",   "3N",   "5N",   "10N",   "15N",   "20N",   "30N",   "50N",  "100N",
    "150N", "200N", "300N", "500N", "1000N", "1500N", "2000N", "3000N", "5000N"};
constexpr CapacityTable TorqueCapacities = {
    "10",   "20",   "30",   "50",   "100",   "150",   "200",   "300",   "500",  "1000",
    "1500", "2000", "3000", "5000", "10000", "15000", "20000", "30000", "50000"};

// RegisterMap::ShowModel joins the prefix with the capacity text, e.g. "KR-" and "30" for torque
// capacity index 2 give "KR-30".
constexpr std::string_view SpringPrefix = "KS-";
constexpr std::string_view TorquePrefix = "KR-";

constexpr UnitTable SpringUnits = {"N", "", "kgf", "lbf"};
constexpr UnitTable TorqueUnits = {"N.m", "", "kg.cm", "lb.in"};

// Rows A (unit indices 0 and 1), B (unit index 2) and C (unit index 3). Row A is the same in both
// families, and its 2 places at capacity indices 15 and 16 are the gauge's own.
constexpr DecimalsTable SpringDecimals = {{
    {4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
    {4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1},
    {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1},
}};
// Only row B differs between the families: at capacity index 12 with unit index 2, torque gives 0
// places where spring gives 2.
constexpr DecimalsTable TorqueDecimals = {{
    {4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
    {3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1},
}};

// Unit indices 0 and 1 read row A, 2 reads row B and 3 reads row C.
constexpr std::array<std::size_t, UnitIndexCount> RowOfUnit = {0, 0, 1, 2};

} // namespace

std::string_view ModelPrefix(Family family) {
    return ByFamily(family, SpringPrefix, TorquePrefix);
}

// The bound is checked before indexing, so an out-of-table register value gives no text instead of
// a read past the array.
std::optional<std::string_view> CapacityText(Family family, std::uint16_t capacityIndex) {
    if (capacityIndex >= CapacityIndexCount)
        return std::nullopt;
    return ByFamily(family, SpringCapacities, TorqueCapacities)[capacityIndex];
}

std::optional<std::string_view> UnitText(Family family, std::uint16_t unitIndex) {
    if (unitIndex >= UnitIndexCount)
        return std::nullopt;
    return ByFamily(family, SpringUnits, TorqueUnits)[unitIndex];
}

std::optional<std::uint8_t> DecimalPlaces(Family family, std::uint16_t capacityIndex,
                                          std::uint16_t unitIndex) {
    if (capacityIndex >= CapacityIndexCount || unitIndex >= UnitIndexCount)
        return std::nullopt;
    // Example: torque, capacity 18, unit 3 → row C → 1 place, which is the "KR-50000 lb.in" worked
    // case in the tests.
    return ByFamily(family, SpringDecimals, TorqueDecimals)[RowOfUnit[unitIndex]][capacityIndex];
}

} // namespace gauge::logic
