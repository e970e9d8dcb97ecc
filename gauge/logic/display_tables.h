#pragma once
// The gauge's display tables: model, unit and decimal places by capacity and unit index.
// A lookup outside a table gives no value; the gauge sends its indices unchecked.

#include <cstdint>
#include <optional>
#include <string_view>

namespace gauge {

std::string_view 型号前缀();
std::optional<std::string_view> 量程文本(std::uint16_t 量程索引);
std::optional<std::string_view> 单位文本(std::uint16_t 单位索引);
std::optional<std::uint8_t> 根据量程和单位计算小数位数(std::uint16_t 量程索引,
                                                       std::uint16_t 单位索引);

} // namespace gauge
