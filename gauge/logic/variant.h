#pragma once
// The gauge family this build serves, fixed at build time.

#include <string_view>

#ifndef GAUGE_VARIANT
#error "GAUGE_VARIANT must be defined as \"扭力\" (torque meter) or \"弹簧\" (spring tester)"
#endif

namespace gauge::logic {

inline constexpr std::string_view FamilyWord = GAUGE_VARIANT;

static_assert(FamilyWord == "扭力" || FamilyWord == "弹簧",
              "GAUGE_VARIANT must be \"扭力\" (torque meter) or \"弹簧\" (spring tester)");

} // namespace gauge::logic
