/*
 * Tests RegisterMap and the display tables against hand-written copies of the gauge's tables and
 * against worked examples. They cover float decoding from register pairs, every index pair of both
 * families, reformatting when the indices change, unrounded limits, negative zero, NaN and
 * infinity, out-of-table indices, and locale formatting. Replies come from MakeBlock, which fills
 * every register with 0xFFFF before writing the six floats and two indices, so registers the map
 * must ignore hold a non-zero pattern. Most tests use the C locale so that the expected texts are
 * fixed; the last two check the locale's separator and the default locale.
 */
#include "logic/display_tables.h"
#include "logic/register_map.h"
#include "testing/families.h"
#include "testing/qstring_printer.h"

#include <array>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gauge::logic {
namespace {

using namespace protocol;
using Block = Registers;

// Every value defaults to 0, so a test that names only Reading gets zeros for the rest.
struct Values {
    double Reading = 0, UpperLimit = 0, LowerLimit = 0, MinStored = 0, MinPeakHold = 0, Gravity = 0;
};

// A reply as the gauge sends it; the unused R14 to R17 carry noise that must not matter.
Block MakeBlock(std::uint16_t capacity, std::uint16_t unit, const Values& v = {}) {
    Block block;
    // Filled before the writes below, so any register not written keeps 0xFFFF.
    block.fill(0xFFFF);
    // Values are narrowed to float as the gauge stores them, so expectations must allow for it:
    // 123.456 comes back as static_cast<double>(123.456f).
    PutFloat(block, ReadingRegister, static_cast<float>(v.Reading));
    PutFloat(block, UpperLimitRegister, static_cast<float>(v.UpperLimit));
    PutFloat(block, LowerLimitRegister, static_cast<float>(v.LowerLimit));
    PutFloat(block, MinStoredRegister, static_cast<float>(v.MinStored));
    PutFloat(block, MinPeakHoldRegister, static_cast<float>(v.MinPeakHold));
    PutFloat(block, GravityRegister, static_cast<float>(v.Gravity));
    block[CapacityIndexRegister] = capacity;
    block[UnitIndexRegister] = unit;
    return block;
}

// Collects the six value texts in register order, so a test can compare them all in one check.
std::vector<std::string> ValueTexts(const DisplayTexts& t) {
    std::vector<std::string> texts;
    for (const QString* text :
         {&t.Reading, &t.UpperLimit, &t.LowerLimit, &t.MinStored, &t.MinPeakHold, &t.Gravity})
        texts.push_back(text->toStdString());
    return texts;
}

// Row A (unit indices 0 and 1) is the same in both families: indices (17, 0) give 1 place and
// (0, 0) give 4 places whatever the family. Tests that do not depend on the family use this one.
constexpr Family AnyFamily = Family::Torque;
constexpr std::uint16_t OnePlace = 17;
constexpr std::uint16_t FourPlaces = 0;

// Covers sign, the smallest step in the low word, the smallest denormal and both infinities.
TEST(RegisterFloat, DecodesHighWordFirstAndWidensExactly) {
    const struct {
        std::uint16_t high, low;
        double expected;
    } cases[] = {
        {0x4148, 0x0000, 12.5},
        {0xC2C8, 0x0000, -100.0},
        {0x3F80, 0x0001, static_cast<double>(std::nextafter(1.0f, 2.0f))},
        {0x3DCC, 0xCCCD, static_cast<double>(0.1f)},
        {0x0000, 0x0001, static_cast<double>(std::numeric_limits<float>::denorm_min())},
        {0x7F80, 0x0000, std::numeric_limits<double>::infinity()},
        {0xFF80, 0x0000, -std::numeric_limits<double>::infinity()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.high << ' ' << c.low);
        EXPECT_EQ(RegisterFloat(c.high, c.low), c.expected);
    }
    // NaN is checked apart because NaN never compares equal, which would fail EXPECT_EQ.
    EXPECT_TRUE(std::isnan(RegisterFloat(0x7FC0, 0x0000)));
}

// The tables of both families as the gauge defines them.
struct FamilyTables {
    Family family;
    std::string_view prefix;
    std::array<std::string_view, CapacityIndexCount> capacities;
    std::array<std::string_view, UnitIndexCount> units;
    // Digits are separated by spaces, so the digit for capacity index i sits at character 2 * i.
    std::array<std::string_view, 3> placeRows; // rows A, B, C, one digit per capacity index
};

// An independent copy of the tables, so a slip in display_tables.cpp shows up as a mismatch here.
const FamilyTables AllTables[] = {
    {Family::Spring,
     "KS-",
     {"1N", "2N", "3N", "5N", "10N", "15N", "20N", "30N", "50N", "100N", "150N", "200N", "300N",
      "500N", "1000N", "1500N", "2000N", "3000N", "5000N"},
     {"N", "", "kgf", "lbf"},
     {"4 4 3 3 3 3 3 2 2 2 2 2 1 1 1 2 2 1 1", "4 4 4 4 4 4 4 3 3 3 3 3 2 2 2 2 2 1 1",
      "4 4 4 4 3 3 3 3 3 2 2 2 2 2 1 1 1 1 1"}},
    {Family::Torque,
     "KR-",
     {"10", "20", "30", "50", "100", "150", "200", "300", "500", "1000", "1500", "2000", "3000",
      "5000", "10000", "15000", "20000", "30000", "50000"},
     {"N.m", "", "kg.cm", "lb.in"},
     {"4 4 3 3 3 3 3 2 2 2 2 2 1 1 1 2 2 1 1", "3 3 2 2 2 2 2 1 1 1 1 1 0 0 0 0 0 0 0",
      "4 4 4 4 3 3 3 3 3 2 2 2 2 2 1 1 1 1 1"}},
};

// Throws for a family missing from AllTables, so a family added without tables fails loudly
// instead of being tested against the wrong tables.
const FamilyTables& TablesOf(Family family) {
    for (const auto& tables : AllTables)
        if (tables.family == family)
            return tables;
    throw std::logic_error("no tables for this family");
}

class FamilyTablesTest : public ::testing::TestWithParam<Family> {};

// Every capacity and unit index of a family, through a whole reply: model, both unit labels,
// the decimal places and a value formatted with exactly those places.
TEST_P(FamilyTablesTest, EveryIndexPairFollowsTheFamilysTables) {
    const FamilyTables& family = TablesOf(GetParam());
    // Mirrors RowOfUnit: unit indices 0 and 1 read row A.
    const std::array<std::size_t, UnitIndexCount> rowOfUnit = {0, 0, 1, 2};
    // One map serves every pair; every reply carries in-table indices, so each label is
    // overwritten every time.
    RegisterMap map(GetParam(), QLocale::c());
    for (std::uint16_t capacity = 0; capacity < CapacityIndexCount; ++capacity) {
        for (std::uint16_t unit = 0; unit < UnitIndexCount; ++unit) {
            SCOPED_TRACE(::testing::Message() << "capacity " << capacity << ", unit " << unit);
            // Example: torque, capacity 12, unit 2 → row B, character 24 is '0' → 0 places.
            const int places = family.placeRows[rowOfUnit[unit]][2 * capacity] - '0';
            map.DecodeReply(MakeBlock(capacity, unit, {.Reading = 1.0}));

            const DisplayTexts& t = map.Texts();
            EXPECT_EQ(t.Model.toStdString(),
                      std::string(family.prefix) + std::string(family.capacities[capacity]));
            EXPECT_EQ(t.Unit.toStdString(), family.units[unit]);
            EXPECT_EQ(t.ReadoutUnit.toStdString(), family.units[unit]);
            EXPECT_EQ(map.Decimals(), places);
            EXPECT_EQ(DecimalPlaces(GetParam(), capacity, unit), places);
            // A reading of 1.0 shows as "1" at 0 places, otherwise as "1." followed by that many
            // zeros.
            EXPECT_EQ(t.Reading.toStdString(), places == 0 ? "1" : "1." + std::string(places, '0'));
        }
    }
}

GAUGE_FOR_EACH_FAMILY(FamilyTablesTest);

// Example: torque capacity 12 with unit 2 has 0 places, so 1234.56 rounds to "1235"; unit index 1
// keeps row A's 3 places.
TEST(RegisterMap, WorkedExamples) {
    const struct {
        Family family;
        std::uint16_t capacity, unit;
        double reading;
        std::string model, unitText;
        int places;
        std::string readingText;
    } cases[] = {
        {Family::Torque, 2, 0, 12.5, "KR-30", "N.m", 3, "12.500"},
        {Family::Torque, 12, 2, 1234.56, "KR-3000", "kg.cm", 0, "1235"},
        {Family::Torque, 2, 1, -12.3456, "KR-30", "", 3, "-12.346"},
        {Family::Torque, 18, 3, 98.765, "KR-50000", "lb.in", 1, "98.8"},
        {Family::Spring, 9, 2, 12.5, "KS-100N", "kgf", 3, "12.500"},
        {Family::Spring, 2, 1, -12.3456, "KS-3N", "", 3, "-12.346"},
        {Family::Spring, 0, 3, 0.123456, "KS-1N", "lbf", 4, "0.1235"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model + " " + c.unitText);
        RegisterMap map(c.family, QLocale::c());
        map.DecodeReply(MakeBlock(c.capacity, c.unit, {.Reading = c.reading}));
        EXPECT_EQ(map.Texts().Model.toStdString(), c.model);
        EXPECT_EQ(map.Texts().Unit.toStdString(), c.unitText);
        EXPECT_EQ(map.Texts().ReadoutUnit.toStdString(), c.unitText);
        EXPECT_EQ(map.Decimals(), c.places);
        EXPECT_EQ(map.Texts().Reading.toStdString(), c.readingText);
    }
}

// The first reply gives 1 place and the second 4. All six texts change within the second reply,
// because the places are set before any value is formatted. The values are exact in float, so the
// 4-place texts are exact.
TEST(RegisterMap, ChangedIndicesReformatAllSixValuesInTheSameReply) {
    const Values values{1.625, 20.375, -20.375, 0.8125, -0.8125, 9.8125};
    RegisterMap map(AnyFamily, QLocale::c());

    map.DecodeReply(MakeBlock(OnePlace, 0, values));
    EXPECT_EQ(ValueTexts(map.Texts()),
              (std::vector<std::string>{"1.6", "20.4", "-20.4", "0.8", "-0.8", "9.8"}));

    map.DecodeReply(MakeBlock(FourPlaces, 0, values));
    EXPECT_EQ(map.Decimals(), 4);
    EXPECT_EQ(ValueTexts(map.Texts()), (std::vector<std::string>{"1.6250", "20.3750", "-20.3750",
                                                                 "0.8125", "-0.8125", "9.8125"}));
}

TEST(RegisterMap, LimitsKeepTheDecodedValuesNotTheRoundedTexts) {
    RegisterMap map(AnyFamily, QLocale::c());
    map.DecodeReply(MakeBlock(OnePlace, 0, {.UpperLimit = 123.456, .LowerLimit = -0.1}));
    EXPECT_EQ(map.Texts().UpperLimit, "123.5");
    EXPECT_EQ(map.Texts().LowerLimit, "-0.1");
    EXPECT_EQ(map.UpperLimit(), static_cast<double>(123.456f));
    EXPECT_EQ(map.LowerLimit(), static_cast<double>(-0.1f));
}

// The cases are ordered by places, and the 0-place ones come first, while the map still has its
// initial places.
TEST(RegisterMap, ValuesThatRoundToZeroShowNoMinusSign) {
    RegisterMap map(AnyFamily, QLocale::c());
    // Before any reply the places are 0.
    const struct {
        int places;
        double value;
        const char* text;
    } cases[] = {
        {0, -0.4, "0"},     {0, -0.6, "-1"},         {0, -0.0, "0"},           {1, -0.04, "0.0"},
        {1, -0.06, "-0.1"}, {4, -0.00004, "0.0000"}, {4, -0.00006, "-0.0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.places != map.Decimals())
            map.DecodeReply(MakeBlock(c.places == 1 ? OnePlace : FourPlaces, 0));
        ASSERT_EQ(map.Decimals(), c.places);
        // ShowReading is called directly, so the value is not narrowed to float as it would be in
        // a block.
        map.ShowReading(c.value);
        EXPECT_EQ(map.Texts().Reading, c.text);
    }
}

// Raw register pairs are written over the block to inject non-finite floats. MinPeakHold keeps
// MakeBlock's 0 and shows "0.0000", so the four non-finite values do not disturb the places.
TEST(RegisterMap, NanAndInfinityGiveTheFormattersTexts) {
    Block block = MakeBlock(FourPlaces, 0, {.Reading = 1.5});
    block[ReadingRegister] = 0x7FC0; // quiet NaN
    block[ReadingRegister + 1] = 0;
    block[UpperLimitRegister] = 0x7F80; // +infinity
    block[UpperLimitRegister + 1] = 0;
    block[LowerLimitRegister] = 0xFF80; // -infinity
    block[LowerLimitRegister + 1] = 0;
    block[MinStoredRegister] = 0xFFC0; // NaN with the sign bit set
    block[MinStoredRegister + 1] = 0;

    RegisterMap map(AnyFamily, QLocale::c());
    map.DecodeReply(block);
    EXPECT_EQ(map.Texts().Reading, "nan");
    EXPECT_EQ(map.Texts().UpperLimit, "inf");
    EXPECT_EQ(map.Texts().LowerLimit, "-inf");
    EXPECT_EQ(map.Texts().MinStored, "nan");
    EXPECT_EQ(map.Texts().MinPeakHold, "0.0000");
    EXPECT_EQ(map.UpperLimit(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(map.LowerLimit(), -std::numeric_limits<double>::infinity());
}

// A reply starts at capacity 17 and unit 3, giving 1 place. A bad capacity then keeps the model
// and the places, while unit index 0 changes the unit label. Next, a good capacity with a bad unit
// changes the model, but the places stay 1 even though capacity 0 alone would give 4. Both bad:
// 7.375 is formatted with the kept 1 place as "7.4".
TEST(RegisterMap, IndicesOutsideTheTablesLeaveTheirLabelsAndPlacesUnchanged) {
    for (const Family family : Families) {
        EXPECT_EQ(DecimalPlaces(family, CapacityIndexCount, 0), std::nullopt);
        EXPECT_EQ(DecimalPlaces(family, 0, UnitIndexCount), std::nullopt);
        EXPECT_EQ(DecimalPlaces(family, 0xFFFF, 0xFFFF), std::nullopt);
    }

    const Values values{1.625, 20.375, -20.375, 0.8125, -0.8125, 9.8125};
    RegisterMap map(AnyFamily, QLocale::c());
    map.DecodeReply(MakeBlock(OnePlace, 3, values));
    const DisplayTexts before = map.Texts();

    // Bad capacity, good unit: the model and the places stay, the unit follows the reply.
    map.DecodeReply(MakeBlock(CapacityIndexCount, 0, values));
    EXPECT_EQ(map.Texts().Model, before.Model);
    EXPECT_NE(map.Texts().Unit, before.Unit);
    EXPECT_EQ(map.Decimals(), 1);

    // Good capacity, bad unit: the unit and the places stay, the model follows the reply.
    map.DecodeReply(MakeBlock(FourPlaces, UnitIndexCount, values));
    EXPECT_NE(map.Texts().Model, before.Model);
    EXPECT_EQ(map.Decimals(), 1);

    // Both bad: every label but the values stays; the values use the places kept from before.
    const DisplayTexts kept = map.Texts();
    map.DecodeReply(
        MakeBlock(0xFFFF, 0xFFFF, {.Reading = 7.375, .UpperLimit = 30.375, .LowerLimit = -30.375}));
    EXPECT_EQ(map.Texts().Model, kept.Model);
    EXPECT_EQ(map.Texts().Unit, kept.Unit);
    EXPECT_EQ(map.Texts().ReadoutUnit, kept.ReadoutUnit);
    EXPECT_EQ(map.Decimals(), 1);
    EXPECT_EQ(map.Texts().Reading, "7.4");
    EXPECT_EQ(map.Texts().UpperLimit, "30.4");
    // 30.375 is exact in float, so the limits compare equal without a tolerance.
    EXPECT_EQ(map.UpperLimit(), 30.375);
    EXPECT_EQ(map.LowerLimit(), -30.375);
}

// Grouping is off even for the English locale, so 1234567 has no separators; the German locale
// only swaps the decimal point for a comma.
TEST(RegisterMap, FormatsWithTheLocalesSeparatorAndNoGrouping) {
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        QLocale locale;
        double value;
        const char* text;
    } cases[] = {
        {QLocale::c(), -1234.5625, "-1234.5625"},
        {german, -1234.5625, "-1234,5625"},
        {english, 1234567.0, "1234567.0000"},
        {german, 1234567.0, "1234567,0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        RegisterMap map(AnyFamily, c.locale);
        map.DecodeReply(MakeBlock(FourPlaces, 0, {.Reading = c.value}));
        EXPECT_EQ(map.Texts().Reading, c.text);
    }
}

// The default locale is restored before the reply, yet the text uses the German comma: the map
// keeps the locale it was built with. 12.375 at 1 place gives "12,4".
TEST(RegisterMap, DefaultLocaleIsTheUsersLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RegisterMap map(AnyFamily);
    QLocale::setDefault(saved);
    map.DecodeReply(MakeBlock(OnePlace, 0, {.Reading = 12.375}));
    EXPECT_EQ(map.Texts().Reading, "12,4");
}

} // namespace
} // namespace gauge::logic
