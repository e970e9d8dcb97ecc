#pragma once
// The gauge family this build serves, fixed at build time.

#include <string_view>

#ifndef GAUGE_VARIANT
#error "GAUGE_VARIANT must be defined as \"扭力\" (torque meter) or \"弹簧\" (spring tester)"
#endif

namespace gauge {

inline constexpr std::string_view 变体词 = GAUGE_VARIANT;

static_assert(变体词 == "扭力" || 变体词 == "弹簧",
              "GAUGE_VARIANT must be \"扭力\" (torque meter) or \"弹簧\" (spring tester)");

} // namespace gauge
