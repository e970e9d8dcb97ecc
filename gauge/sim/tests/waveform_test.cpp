// The simulator's live reading: pushes and releases that look like an operator's.
#include "sim/waveform.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace gauge::sim {
namespace {

// Amplitude 20, no noise, third argument 3. Within each cycle the test checks rest at 0.5 s, half
// the peak at 2.0 s, the peak at 3.4 s and rest again by 5.0 s. Each cycle's peak lies in [12,
// 22).
TEST(PushReleaseWaveform, RestsPushesHoldsAndReleasesEveryCycle) {
    const PushReleaseWaveform quiet(20.0, 0.0, 3);
    for (std::uint64_t cycle = 0; cycle < 50; ++cycle) {
        SCOPED_TRACE(cycle);
        const double t0 = static_cast<double>(cycle) * PushReleaseWaveform::CycleSeconds;
        const double peak = quiet.Peak(cycle);
        EXPECT_GE(peak, 12.0);
        EXPECT_LT(peak, 22.0);
        EXPECT_DOUBLE_EQ(quiet.At(t0 + 0.5), 0.0);
        EXPECT_NEAR(quiet.At(t0 + 2.0), peak / 2, 1e-9);
        EXPECT_DOUBLE_EQ(quiet.At(t0 + 3.4), peak);
        EXPECT_DOUBLE_EQ(quiet.At(t0 + 5.0), 0.0);
        double previous = 0.0;
        // previous starts at 0 for each cycle, so the check covers only the rise between 1.0 s and
        // 3.0 s.
        for (double t = 1.0; t < 3.0; t += 0.05) {
            EXPECT_GE(quiet.At(t0 + t), previous) << "the push only rises";
            previous = quiet.At(t0 + t);
        }
    }
    // The first two cycles' peaks differ, so the peak varies from cycle to cycle.
    EXPECT_NE(quiet.Peak(0), quiet.Peak(1)) << "each push is different";
}

// Both waveforms share amplitude and third argument and differ only in noise, so their difference
// is treated as the noise. It must stay within 0.1, exceed 0.05 somewhere in 60 s, and give the
// same value each time for the same t.
TEST(PushReleaseWaveform, NoiseStaysWithinItsBoundAndRepeatsForTheSameTime) {
    const PushReleaseWaveform quiet(20.0, 0.0, 3), noisy(20.0, 0.1, 3);
    double largest = 0.0;
    for (double t = 0.0; t < 60.0; t += 0.013) {
        const double noise = noisy.At(t) - quiet.At(t);
        EXPECT_LE(std::abs(noise), 0.1);
        largest = std::max(largest, std::abs(noise));
        EXPECT_EQ(noisy.At(t), noisy.At(t));
    }
    EXPECT_GT(largest, 0.05) << "there is noise";
    // Changing the third argument from 3 to 4 changes the value at 2.0 s.
    EXPECT_NE(PushReleaseWaveform(20.0, 0.1, 4).At(2.0), noisy.At(2.0)) << "seeded";
}

} // namespace
} // namespace gauge::sim
