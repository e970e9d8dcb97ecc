#pragma once
// The force an operator puts on the gauge over time, for the simulator's live reading: a push
// that rises smoothly to a peak, holds briefly and is released, then a rest, over and over,
// each push to a somewhat different peak, with a little sensor noise on top.

#include <cstdint>

namespace gauge::sim {

class PushReleaseWaveform {
public:
    static constexpr double CycleSeconds = 6.0;

    // Peaks lie between 0.6 and 1.1 times `scale`; the noise is at most `noise` either way.
    PushReleaseWaveform(double scale, double noise, std::uint32_t seed);

    // The force at `seconds` after the start; the same time always gives the same force.
    double At(double seconds) const;
    // The peak of the push in cycle `cycle`, noise aside.
    double Peak(std::uint64_t cycle) const;

private:
    // A number in [0, 1) that depends only on the seed and `n`.
    double Uniform(std::uint64_t n) const;

    double FScale;
    double FNoise;
    std::uint32_t FSeed;
};

} // namespace gauge::sim
