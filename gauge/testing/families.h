#pragma once
// The two gauge families as the table a value-parameterised test runs over: its instances are
// named "torque" and "spring".

#include "protocol/gauge_protocol.h"

#include <gtest/gtest.h>
#include <string>

namespace gauge::testing {

inline std::string FamilyTestName(const ::testing::TestParamInfo<protocol::Family>& info) {
    return protocol::FamilyName(info.param);
}

} // namespace gauge::testing

// Runs the value-parameterised `suite` once per gauge family.
#define GAUGE_FOR_EACH_FAMILY(suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(Families, suite, ::testing::ValuesIn(::gauge::protocol::Families),    \
                             ::gauge::testing::FamilyTestName)
