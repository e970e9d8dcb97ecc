// The simulated gauge and the register map read the gauge's Modbus map from one description:
// what the one publishes, the other decodes, for every capacity and every unit of the family.
// The expected texts come from the gauge's tables as written down here, not from either side.
#include "link_test_support.h"
#include "logic/register_map.h"
#include "logic/variant.h"
#include "sim/gauge_model.h"

#include <array>
#include <string_view>

namespace gauge::testing_support {
namespace {

using namespace gauge::protocol;

struct Tables {
    sim::Variant variant;
    const char* prefix;
    std::array<const char*, CapacityIndexCount> capacities;
    std::array<const char*, UnitIndexCount> units;
    // Rows A (unit indices 0 and 1), B (2) and C (3).
    std::array<std::array<int, CapacityIndexCount>, 3> places;
};

constexpr Tables Torque{sim::Variant::Torque,
                        "KR-",
                        {"10", "20", "30", "50", "100", "150", "200", "300", "500", "1000", "1500",
                         "2000", "3000", "5000", "10000", "15000", "20000", "30000", "50000"},
                        {"N.m", "", "kg.cm", "lb.in"},
                        {{{4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
                          {3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                          {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}}}};

constexpr Tables Spring{sim::Variant::Spring,
                        "KS-",
                        {"1N", "2N", "3N", "5N", "10N", "15N", "20N", "30N", "50N", "100N", "150N",
                         "200N", "300N", "500N", "1000N", "1500N", "2000N", "3000N", "5000N"},
                        {"N", "", "kgf", "lbf"},
                        {{{4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
                          {4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1},
                          {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}}}};

constexpr const Tables& Family = logic::FamilyWord == "扭力" ? Torque : Spring;

TEST(PublishDecode, EveryCapacityAndUnitOfTheFamilyDecodesAsPublished) {
    const QLocale c = QLocale::c();
    // Values in the unit of each case, none near a rounding tie at 0 to 4 places.
    constexpr double upper = 31.23456, lower = -7.24681, minPeak = 1.13579, gravity = 9.79321;
    constexpr double stored = 2.71828, reading = 3.14159;
    for (std::uint16_t capacity = 0; capacity < CapacityIndexCount; ++capacity) {
        for (std::uint16_t unit = 0; unit < UnitIndexCount; ++unit) {
            SCOPED_TRACE(::testing::Message() << "capacity " << capacity << ", unit " << unit);
            const double toUnit = sim::UnitFactor(Family.variant, unit, gravity);
            sim::GaugeModel model({Family.variant, capacity, unit, upper, lower, minPeak, gravity});
            model.Sense(stored / toUnit);
            model.PressKey(KeyMemo);
            model.Sense(reading / toUnit);

            logic::RegisterMap map(c);
            const Registers published = model.Publish();
            map.DecodeReply(published);

            const int places = Family.places[unit == 0 ? 0 : unit - 1][capacity];
            const auto text = [&](double v) { return c.toString(v, 'f', places); };
            const logic::DisplayTexts& t = map.Texts();
            EXPECT_EQ(t.Model, QString::fromUtf8(Family.prefix) +
                                   QString::fromUtf8(Family.capacities[capacity]));
            EXPECT_EQ(t.Unit, QString::fromUtf8(Family.units[unit]));
            EXPECT_EQ(t.ReadoutUnit, QString::fromUtf8(Family.units[unit]));
            EXPECT_EQ(map.Decimals(), places);
            EXPECT_EQ(t.Reading, text(reading));
            EXPECT_EQ(t.UpperLimit, text(upper));
            EXPECT_EQ(t.LowerLimit, text(lower));
            EXPECT_EQ(t.MinStored, text(stored));
            EXPECT_EQ(t.MinPeakHold, text(minPeak));
            EXPECT_EQ(t.Gravity, text(gravity));
            // The limits the chart draws are the published values, not the rounded texts.
            EXPECT_NEAR(map.UpperLimit(), upper, 1e-5);
            EXPECT_NEAR(map.LowerLimit(), lower, 1e-5);
        }
    }
}

} // namespace
} // namespace gauge::testing_support
