/*
 * Produces a repeatable simulated force signal. Time is cut into cycles of CycleSeconds, each with
 * a smooth rise, a hold, a smooth fall and a rest, scaled by a peak drawn per cycle. Noise is
 * added on top and held for each 1/50 s sample. Peak and noise both come from Uniform, a hash of
 * the seed and an index, so no state changes between calls and At may be asked any time in any
 * order. Peaks use even indices and noise odd ones, so the two never share a draw.
 */
#include "waveform.h"

#include <cmath>

namespace gauge::sim {
namespace {

// The phases of one cycle, in seconds from its start.
constexpr double PushStart = 1.0;
constexpr double PushEnd = 3.0;
constexpr double ReleaseStart = 3.8;
constexpr double ReleaseEnd = 4.5;
// Noise changes 50 times a second, as a sensor's samples do.
constexpr double NoiseRate = 50.0;

// Rises from 0 to 1 over x in [0, 1] with zero slope at both ends; x = 0.5 gives 0.25 * 2 = 0.5.
double SmoothStep(double x) {
    return x * x * (3.0 - 2.0 * x);
}

} // namespace

PushReleaseWaveform::PushReleaseWaveform(double scale, double noise, std::uint32_t seed)
    : FScale(scale), FNoise(noise), FSeed(seed) {}

double PushReleaseWaveform::Uniform(std::uint64_t n) const {
    // splitmix64 of the seed and n.
    std::uint64_t z = n + (std::uint64_t{FSeed} << 32) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits over 2^53 give a double in [0, 1) that is exactly representable.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

double PushReleaseWaveform::Peak(std::uint64_t cycle) const {
    // With Uniform in [0, 1) the peak lies in [0.6, 1.1) times FScale.
    return FScale * (0.6 + 0.5 * Uniform(2 * cycle));
}

double PushReleaseWaveform::At(double seconds) const {
    // Clamping keeps the cast to an unsigned cycle number on a non-negative value.
    if (seconds < 0) {
        seconds = 0;
    }
    // For 13.5 s: cycle 2, t = 1.5, push fraction (1.5 - 1) / 2 = 0.25, SmoothStep gives 0.15625,
    // so force is 0.15625 * peak. A t below PushStart or from ReleaseEnd on leaves force 0, the
    // rest.
    const auto cycle = static_cast<std::uint64_t>(seconds / CycleSeconds);
    const double t = seconds - static_cast<double>(cycle) * CycleSeconds;
    const double peak = Peak(cycle);
    double force = 0.0;
    if (t >= PushStart && t < PushEnd) {
        force = peak * SmoothStep((t - PushStart) / (PushEnd - PushStart));
    } else if (t >= PushEnd && t < ReleaseStart) {
        force = peak;
    } else if (t >= ReleaseStart && t < ReleaseEnd) {
        force = peak * (1.0 - SmoothStep((t - ReleaseStart) / (ReleaseEnd - ReleaseStart)));
    }
    // The index changes every 0.02 s, and the noise FNoise * (2u - 1) lies in [-FNoise, FNoise).
    const auto sample = static_cast<std::uint64_t>(seconds * NoiseRate);
    return force + FNoise * (2.0 * Uniform(2 * sample + 1) - 1.0);
}

} // namespace gauge::sim
