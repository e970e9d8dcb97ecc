#pragma once
// The gauge's display tables: model, unit and decimal places by capacity and unit index.
// A lookup outside a table gives no value; the gauge sends its indices unchecked.

#include <cstdint>
#include <optional>
#include <string_view>

namespace gauge::logic {

std::string_view ModelPrefix();
std::optional<std::string_view> CapacityText(std::uint16_t capacityIndex);
std::optional<std::string_view> UnitText(std::uint16_t unitIndex);
std::optional<std::uint8_t> DecimalPlaces(std::uint16_t capacityIndex, std::uint16_t unitIndex);

} // namespace gauge::logic
