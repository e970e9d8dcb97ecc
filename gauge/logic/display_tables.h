#pragma once
// The gauge's display tables: model, unit and decimal places by capacity and unit index.
// A lookup outside a table gives no value; the gauge sends its indices unchecked.

#include "protocol/gauge_protocol.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace gauge::logic {

using protocol::Family;

std::string_view ModelPrefix(Family family);
std::optional<std::string_view> CapacityText(Family family, std::uint16_t capacityIndex);
std::optional<std::string_view> UnitText(Family family, std::uint16_t unitIndex);
std::optional<std::uint8_t> DecimalPlaces(Family family, std::uint16_t capacityIndex,
                                          std::uint16_t unitIndex);

} // namespace gauge::logic
