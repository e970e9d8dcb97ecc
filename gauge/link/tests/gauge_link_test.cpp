// The link online against a simulated gauge: the command-line gauge-sim over a pseudo-terminal
// pair, and the one the link starts inside the application for "Simulated gauge".
#include "link_test_support.h"
#include "protocol/gauge_protocol.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace gauge::testing_support {
namespace {

using namespace gauge::protocol;

enum class Source { GaugeSim, InApp };

void PrintTo(Source source, std::ostream* out) {
    *out << (source == Source::GaugeSim ? "gauge-sim" : "in-app simulated gauge");
}

// Online to a gauge of a family through one of the two simulated gauges.
class OnlineTest : public LinkTest,
                   public ::testing::WithParamInterface<std::tuple<Family, Source>> {
protected:
    OnlineTest() : LinkTest(std::get<Family>(GetParam())) {}

    // Starts the gauge and goes online to it; a fixed reading, or pushes and releases.
    void Connect(std::optional<double> reading) {
        if (std::get<Source>(GetParam()) == Source::GaugeSim) {
            sim = MakeGaugeSim(reading);
            ASSERT_TRUE(sim->Start());
            link.GoOnline(LinkPath);
        } else {
            link.SetSimulatedGauge(InAppSetup(reading));
            link.GoOnline(QStringLiteral("Simulated gauge"));
        }
        ASSERT_TRUE(link.IsOnline());
    }

    double Reading() const { return FLocale.toDouble(link.Map().Texts().Reading); }

    link::GaugeLink link{FFamily, nullptr, FLocale};
    std::unique_ptr<GaugeSimProcess> sim;
};

// What depends on the family runs for both; the rest for one.
class OnlineFamilyTest : public OnlineTest {};
class OnlineAnyFamilyTest : public OnlineTest {};

TEST_P(OnlineFamilyTest, ShowsTheGaugesValuesWithTheFamilysDecimalPlaces) {
    const TestGauge& f = Gauge();
    const int places = f.Places[0];
    EXPECT_TRUE(link.Map().Texts().Reading.isEmpty());
    ASSERT_NO_FATAL_FAILURE(Connect(12.5));
    ASSERT_TRUE(WaitForReplies(link, 2));

    const logic::DisplayTexts& t = link.Map().Texts();
    EXPECT_EQ(t.Model, f.Model);
    EXPECT_EQ(t.Unit, f.Units[0]);
    EXPECT_EQ(t.ReadoutUnit, f.Units[0]);
    EXPECT_EQ(t.Reading, Text(12.5, places));
    EXPECT_EQ(t.UpperLimit, Text(f.Settings.UpperLimit, places));
    EXPECT_EQ(t.LowerLimit, Text(f.Settings.LowerLimit, places));
    EXPECT_EQ(t.MinStored, Text(0.0, places));
    EXPECT_EQ(t.MinPeakHold, Text(f.Settings.MinPeakHold, places));
    EXPECT_EQ(t.Gravity, Text(f.Settings.Gravity, places));
    EXPECT_EQ(link.Map().Decimals(), places);
    EXPECT_DOUBLE_EQ(link.Map().UpperLimit(), f.Settings.UpperLimit);
    EXPECT_DOUBLE_EQ(link.Map().LowerLimit(), f.Settings.LowerLimit);
}

TEST_P(OnlineFamilyTest, MemoUnitAndZeroChangeWhatTheNextPollsShow) {
    const TestGauge& f = Gauge();
    const double toUnit2 = sim::UnitFactor(f.Settings.Family, 2, f.Settings.Gravity);
    ASSERT_NO_FATAL_FAILURE(Connect(12.5));
    ASSERT_TRUE(WaitForReplies(link));
    const logic::DisplayTexts& t = link.Map().Texts();
    ASSERT_EQ(t.MinStored, Text(0.0, f.Places[0]));

    ASSERT_TRUE(PressAndSettle(link, KeyMemo));
    EXPECT_EQ(t.MinStored, Text(12.5, f.Places[0]));

    ASSERT_TRUE(PressAndSettle(link, KeyUnit));
    EXPECT_EQ(t.Unit, f.Units[2]);
    EXPECT_EQ(t.ReadoutUnit, f.Units[2]);
    EXPECT_EQ(link.Map().Decimals(), f.Places[2]);
    EXPECT_EQ(t.Reading, Text(12.5 * toUnit2, f.Places[2]));
    EXPECT_EQ(t.MinStored, Text(12.5 * toUnit2, f.Places[2]));
    EXPECT_EQ(t.UpperLimit, Text(f.Settings.UpperLimit * toUnit2, f.Places[2]));

    ASSERT_TRUE(PressAndSettle(link, KeyZero));
    EXPECT_EQ(t.Reading, Text(0.0, f.Places[2]));
    EXPECT_EQ(t.MinStored, Text(12.5 * toUnit2, f.Places[2]));
}

// The live reading pushes and releases every six seconds; with the peak held it never falls,
// over a whole cycle, and it falls again once the peak is let go.
TEST_P(OnlineAnyFamilyTest, PeakHoldsTheHighestReading) {
    ASSERT_NO_FATAL_FAILURE(Connect(std::nullopt));
    ASSERT_TRUE(WaitForReplies(link));

    ASSERT_TRUE(PressAndSettle(link, KeyPeak));
    std::vector<double> held{Reading()};
    QSignalSpy replies(&link, &link::GaugeLink::replyDecoded);
    const int cycle = static_cast<int>(sim::PushReleaseWaveform::CycleSeconds * 1000 /
                                       link::GaugeLink::PollIntervalMs);
    const auto holding =
        QObject::connect(&link, &link::GaugeLink::replyDecoded, [&] { held.push_back(Reading()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() > cycle + 5; }, 3 * WaitMs));
    EXPECT_TRUE(std::is_sorted(held.begin(), held.end()));
    // A push reaches at least 0.6 of the upper limit.
    EXPECT_GT(held.back(), 0.5 * Gauge().Settings.UpperLimit);

    QObject::disconnect(holding);
    ASSERT_TRUE(PressAndSettle(link, KeyPeak));
    double last = Reading();
    bool fell = false;
    QObject::connect(&link, &link::GaugeLink::replyDecoded, [&] {
        fell = fell || Reading() < last;
        last = Reading();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fell; }, 3 * WaitMs));
}

// The poll clock ticks for as long as the link lives, online or not (a test's time goes on
// offline); each tick polls only while online. A test stops its timer and ticks by hand.
TEST_F(LinkTest, ThePollClockTicksOnlineOrNotAndPollsOnlyOnline) {
    link::GaugeLink link{FFamily, nullptr, FLocale};
    link.StopPollTimer();
    QSignalSpy ticks(&link, &link::GaugeLink::pollTicked);
    QSignalSpy replies(&link, &link::GaugeLink::replyDecoded);
    link.PollTick();
    EXPECT_EQ(ticks.count(), 1);

    link.SetSimulatedGauge(InAppSetup(12.5));
    link.GoOnline(QStringLiteral("Simulated gauge"));
    for (int k = 1; k <= 3; ++k) {
        link.PollTick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() == k; }, WaitMs)) << k;
    }
    EXPECT_EQ(ticks.count(), 4);
    link.GoOffline();
    link.PollTick();
    EXPECT_EQ(ticks.count(), 5);
    EXPECT_EQ(replies.count(), 3);
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<Family, Source>>& info) {
    return std::string(FamilyName(std::get<Family>(info.param))) +
           (std::get<Source>(info.param) == Source::GaugeSim ? "GaugeSim" : "InApp");
}

const auto BothSources = ::testing::Values(Source::GaugeSim, Source::InApp);
INSTANTIATE_TEST_SUITE_P(, OnlineFamilyTest,
                         ::testing::Combine(::testing::ValuesIn(Families), BothSources), TestName);
INSTANTIATE_TEST_SUITE_P(, OnlineAnyFamilyTest,
                         ::testing::Combine(::testing::Values(AnyFamily), BothSources), TestName);

} // namespace
} // namespace gauge::testing_support
