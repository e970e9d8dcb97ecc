// The simulated gauge's registers and keys.
#include "sim/gauge_model.h"

#include <cmath>
#include <gtest/gtest.h>

namespace gauge::sim {
namespace {

using namespace gauge::protocol;

// Distinct values, such as capacity 7 and gravity 9.8, let each register be told apart in the map.
Settings Torque() {
    Settings s;
    s.Family = Family::Torque;
    s.CapacityIndex = 7;
    s.UnitIndex = 0;
    s.UpperLimit = 20.0;
    s.LowerLimit = -20.0;
    s.MinPeakHold = 0.5;
    s.Gravity = 9.8;
    return s;
}

// Floats go out high word first. 12.5 is 0x41480000 as an IEEE single, so r[0] holds 0x4148 and
// r[1] holds 0. The limits ±20.0 are 0x41A00000 and 0xC1A00000. The stored minimum starts at 0,
// and every register from 14 up stays 0.
TEST(GaugeModel, PublishesTheMapHighWordFirst) {
    GaugeModel model(Torque());
    model.Sense(12.5);
    const Registers r = model.Publish();
    EXPECT_EQ(r[0], 0x4148);
    EXPECT_EQ(r[1], 0x0000);
    EXPECT_EQ(r[2], 0x41A0) << "20.0";
    EXPECT_EQ(r[4], 0xC1A0) << "-20.0";
    EXPECT_FLOAT_EQ(FloatAt(r, 6), 0.0f);
    EXPECT_FLOAT_EQ(FloatAt(r, 8), 0.5f);
    EXPECT_FLOAT_EQ(FloatAt(r, 10), 9.8f);
    EXPECT_EQ(r[12], 7);
    EXPECT_EQ(r[13], 0);
    for (std::size_t i = 14; i < RegisterCount; ++i) {
        EXPECT_EQ(r[i], 0);
    }
}

// Starting from index 0, each family steps through 2, 3 and back to 0. Every published value is
// its base value times UnitFactor for the new index; for torque at index 2, 10 N.m shows as 10 ×
// 100 / 9.8 ≈ 102.04. The tolerance scales with the factor because the registers hold floats.
TEST(GaugeModel, UnitStepsThroughTheNamedUnitsAndConvertsEveryValue) {
    for (const Family family : protocol::Families) {
        Settings s = Torque();
        s.Family = family;
        GaugeModel model(s);
        model.Sense(10.0);
        const std::vector<std::uint16_t> expected = {2, 3, 0};
        for (const std::uint16_t unit : expected) {
            model.PressKey(KeyUnit);
            const Registers r = model.Publish();
            EXPECT_EQ(r[13], unit);
            const double factor = UnitFactor(family, unit, 9.8);
            EXPECT_NEAR(FloatAt(r, 0), 10.0 * factor, 1e-4 * factor);
            EXPECT_NEAR(FloatAt(r, 2), 20.0 * factor, 1e-4 * factor);
            EXPECT_NEAR(FloatAt(r, 8), 0.5 * factor, 1e-4 * factor);
            EXPECT_FLOAT_EQ(FloatAt(r, 10), 9.8f) << "gravity is not converted";
        }
    }
    // With standard gravity, these are the usual conversion ratios from N.m and N to the kilogram
    // and pound units.
    EXPECT_NEAR(UnitFactor(Family::Torque, 2, 9.80665), 10.19716, 1e-5) << "kg.cm per N.m";
    EXPECT_NEAR(UnitFactor(Family::Torque, 3, 9.80665), 8.850746, 1e-5) << "lb.in per N.m";
    EXPECT_NEAR(UnitFactor(Family::Spring, 2, 9.80665), 0.1019716, 1e-7) << "kgf per N";
    EXPECT_NEAR(UnitFactor(Family::Spring, 3, 9.80665), 0.2248089, 1e-7) << "lbf per N";
    // Index 1 has no successor of its own and joins the cycle at 2.
    EXPECT_EQ(NextUnitIndex(1), 2);
}

TEST(GaugeModel, LimitsAreGivenInTheStartingUnit) {
    Settings s = Torque();
    s.UnitIndex = 2;
    GaugeModel model(s);
    model.Sense(1.0);
    const Registers r = model.Publish();
    EXPECT_FLOAT_EQ(FloatAt(r, 2), 20.0f);
    EXPECT_NEAR(FloatAt(r, 0), 100.0 / 9.8, 1e-4);
}

// Trace: zero at 3, then the force 5 reads 2. Peak on starts the peak at 2; the forces 9 and 4
// leave it at 9 - 3 = 6, which Memo stores. Peak off reads 4 - 3 = 1, and switching to kg.cm shows
// 1 × 100 / 9.8 ≈ 10.2041.
TEST(GaugeModel, ZeroPeakAndMemo) {
    GaugeModel model(Torque());
    model.Sense(3.0);
    EXPECT_EQ(model.PressKey(KeyZero), "key 8 (Zero): reading zeroed at 3");
    EXPECT_DOUBLE_EQ(model.Reading(), 0.0);
    model.Sense(5.0);
    EXPECT_DOUBLE_EQ(model.Reading(), 2.0);

    EXPECT_EQ(model.PressKey(KeyPeak), "key 7 (Peak): peak hold on");
    model.Sense(9.0);
    model.Sense(4.0);
    EXPECT_DOUBLE_EQ(model.Reading(), 6.0) << "the peak since the key, zero applied";
    EXPECT_EQ(model.PressKey(KeyMemo), "key 5 (Memo): minimum stored value 6");
    EXPECT_FLOAT_EQ(FloatAt(model.Publish(), 6), 6.0f);
    EXPECT_EQ(model.PressKey(KeyPeak), "key 7 (Peak): peak hold off");
    EXPECT_DOUBLE_EQ(model.Reading(), 1.0);

    // Code 3 is none of the four keys, so it falls through to "no action".
    EXPECT_EQ(model.PressKey(3), "key 3: no action");
    EXPECT_EQ(model.PressKey(KeyUnit), "key 4 (Unit): unit index 0 -> 2, reading 10.2041");
}

} // namespace
} // namespace gauge::sim
