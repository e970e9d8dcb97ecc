#include "display_tables.h"

#include "gauge_protocol.h"
#include "variant.h"

#include <array>

namespace gauge {
namespace {

using protocol::CapacityIndexCount;
using protocol::UnitIndexCount;

using 量程表 = std::array<std::string_view, CapacityIndexCount>;
using 单位表 = std::array<std::string_view, UnitIndexCount>;
using 小数位行 = std::array<std::uint8_t, CapacityIndexCount>;
using 小数位表 = std::array<小数位行, 3>;

template <typename T> const T& 按变体选(const T& 弹簧, const T& 扭力) {
    return 变体词 == "弹簧" ? 弹簧 : 扭力;
}

// Spring capacities carry their unit, torque capacities are bare numbers.
constexpr 量程表 弹簧量程 = {"1N",    "2N",    "3N",    "5N",    "10N",  "15N",  "20N",
                             "30N",   "50N",   "100N",  "150N",  "200N", "300N", "500N",
                             "1000N", "1500N", "2000N", "3000N", "5000N"};
constexpr 量程表 扭力量程 = {"10",    "20",    "30",    "50",    "100",  "150",  "200",
                             "300",   "500",   "1000",  "1500",  "2000", "3000", "5000",
                             "10000", "15000", "20000", "30000", "50000"};

constexpr std::string_view 弹簧前缀 = "KS-";
constexpr std::string_view 扭力前缀 = "KR-";

constexpr 单位表 弹簧单位 = {"N", "", "kgf", "lbf"};
constexpr 单位表 扭力单位 = {"N.m", "", "kg.cm", "lb.in"};

// Rows A (unit indices 0 and 1), B (unit index 2) and C (unit index 3). Row A is the same in both
// families, and its 2 places at capacity indices 15 and 16 are the gauge's own.
constexpr 小数位表 弹簧小数位 = {{
    {4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
    {4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1},
    {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1},
}};
constexpr 小数位表 扭力小数位 = {{
    {4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
    {3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1},
}};

constexpr std::array<std::size_t, UnitIndexCount> 单位对应行 = {0, 0, 1, 2};

} // namespace

std::string_view 型号前缀() {
    return 按变体选(弹簧前缀, 扭力前缀);
}

std::optional<std::string_view> 量程文本(std::uint16_t 量程索引) {
    if (量程索引 >= CapacityIndexCount)
        return std::nullopt;
    return 按变体选(弹簧量程, 扭力量程)[量程索引];
}

std::optional<std::string_view> 单位文本(std::uint16_t 单位索引) {
    if (单位索引 >= UnitIndexCount)
        return std::nullopt;
    return 按变体选(弹簧单位, 扭力单位)[单位索引];
}

std::optional<std::uint8_t> 根据量程和单位计算小数位数(std::uint16_t 量程索引,
                                                       std::uint16_t 单位索引) {
    if (量程索引 >= CapacityIndexCount || 单位索引 >= UnitIndexCount)
        return std::nullopt;
    return 按变体选(弹簧小数位, 扭力小数位)[单位对应行[单位索引]][量程索引];
}

} // namespace gauge
