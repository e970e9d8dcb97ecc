// The simulated gauge and the register map read the gauge's Modbus map from one description:
// what the one publishes, the other decodes, for every capacity and every unit of the family.
// The expected texts come from the gauge's tables as written down here, not from either side.
#include "link_test_support.h"
#include "logic/register_map.h"
#include "sim/gauge_model.h"
#include "testing/families.h"

#include <array>
#include <string_view>

namespace gauge::testing_support {
namespace {

using namespace gauge::protocol;

struct Tables {
    Family family;
    const char* prefix;
    std::array<const char*, CapacityIndexCount> capacities;
    std::array<const char*, UnitIndexCount> units;
    // Rows A (unit indices 0 and 1), B (2) and C (3).
    std::array<std::array<int, CapacityIndexCount>, 3> places;
};

constexpr Tables Torque{Family::Torque,
                        "KR-",
                        {"10", "20", "30", "50", "100", "150", "200", "300", "500", "1000", "1500",
                         "2000", "3000", "5000", "10000", "15000", "20000", "30000", "50000"},
                        {"N.m", "", "kg.cm", "lb.in"},
                        {{{4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
                          {3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
                          {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}}}};

constexpr Tables Spring{Family::Spring,
                        "KS-",
                        {"1N", "2N", "3N", "5N", "10N", "15N", "20N", "30N", "50N", "100N", "150N",
                         "200N", "300N", "500N", "1000N", "1500N", "2000N", "3000N", "5000N"},
                        {"N", "", "kgf", "lbf"},
                        {{{4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 1, 1},
                          {4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1},
                          {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}}}};

class PublishDecodeTest : public ::testing::TestWithParam<Family> {};

TEST_P(PublishDecodeTest, EveryCapacityAndUnitOfTheFamilyDecodesAsPublished) {
    const Tables& tables = GetParam() == Family::Torque ? Torque : Spring;
    const QLocale c = QLocale::c();
    // Values in the unit of each case, none near a rounding tie at 0 to 4 places.
    constexpr double upper = 31.23456, lower = -7.24681, minPeak = 1.13579, gravity = 9.79321;
    constexpr double stored = 2.71828, reading = 3.14159;
    for (std::uint16_t capacity = 0; capacity < CapacityIndexCount; ++capacity) {
        for (std::uint16_t unit = 0; unit < UnitIndexCount; ++unit) {
            SCOPED_TRACE(::testing::Message() << "capacity " << capacity << ", unit " << unit);
            const double toUnit = sim::UnitFactor(tables.family, unit, gravity);
            sim::GaugeModel model({tables.family, capacity, unit, upper, lower, minPeak, gravity});
            model.Sense(stored / toUnit);
            model.PressKey(KeyMemo);
            model.Sense(reading / toUnit);

            logic::RegisterMap map(tables.family, c);
            const Registers published = model.Publish();
            map.DecodeReply(published);

            const int places = tables.places[unit == 0 ? 0 : unit - 1][capacity];
            const auto text = [&](double v) { return c.toString(v, 'f', places); };
            const logic::DisplayTexts& t = map.Texts();
            EXPECT_EQ(t.Model, QString::fromUtf8(tables.prefix) +
                                   QString::fromUtf8(tables.capacities[capacity]));
            EXPECT_EQ(t.Unit, QString::fromUtf8(tables.units[unit]));
            EXPECT_EQ(t.ReadoutUnit, QString::fromUtf8(tables.units[unit]));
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

GAUGE_FOR_EACH_FAMILY(PublishDecodeTest);

} // namespace
} // namespace gauge::testing_support
