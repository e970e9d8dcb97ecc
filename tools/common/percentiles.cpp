/*
 * Computes nearest-rank percentiles, exactly from a sorted vector and approximately from counts in
 * microsecond bins, with the exact minimum and maximum bounding each histogram answer.
 */
#include "percentiles.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tool {

namespace {

// Rounds p times count up and clamps it to 1..count, so p of 0 gives the first value and p above 1
// the last; p 0.5 of 4 values gives rank 2.
std::uint64_t Rank(double p, std::uint64_t count) {
    const auto rank = static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(count)));
    return std::clamp<std::uint64_t>(rank, 1, count);
}

} // namespace

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return 0;
    }
    return sorted[Rank(p, sorted.size()) - 1];
}

// Values below 2^SubBits µs have a bin each; above, each power of two is cut into 2^SubBits.
int DurationHistogram::Bin(std::uint64_t micros) {
    if (micros < (1u << SubBits)) {
        return static_cast<int>(micros);
    }
    // Example: 1000 µs has bit width 10, so exponent 1 and mantissa (1000 >> 1) & 255 = 244,
    // giving bin (2 << 8) + 244 = 756.
    const int exponent = std::bit_width(micros) - 1 - SubBits;
    const auto mantissa = static_cast<int>((micros >> exponent) & ((1u << SubBits) - 1));
    return ((exponent + 1) << SubBits) + mantissa;
}

double DurationHistogram::BinValue(int bin) {
    if (bin < (1 << SubBits)) {
        return bin / 1000.0;
    }
    const int exponent = (bin >> SubBits) - 1;
    const std::uint64_t low = (std::uint64_t{1} << SubBits | (bin & ((1 << SubBits) - 1)))
                              << exponent;
    // Adds half a bin width to the bin's low edge: bin 756 has low edge 1000 µs and width 2, so it
    // gives 1.001 ms.
    return (static_cast<double>(low) + std::ldexp(0.5, exponent)) / 1000.0;
}

void DurationHistogram::Add(double ms) {
    ms = std::max(ms, 0.0);
    // The cap keeps the cast to uint64 in range for huge inputs.
    const double micros = std::min(ms * 1000.0, 1.8e19);
    ++FBins[static_cast<std::size_t>(Bin(static_cast<std::uint64_t>(micros)))];
    FMin = FCount == 0 ? ms : std::min(FMin, ms);
    FMax = FCount == 0 ? ms : std::max(FMax, ms);
    ++FCount;
}

double DurationHistogram::Percentile(double p) const {
    if (FCount == 0) {
        return 0;
    }
    const std::uint64_t rank = Rank(p, FCount);
    // The lowest and highest ranks return the exact extremes instead of a bin's middle.
    if (rank == 1) {
        return FMin;
    }
    if (rank == FCount) {
        return FMax;
    }
    std::uint64_t seen = 0;
    for (int bin = 0; bin < Bins; ++bin) {
        seen += FBins[static_cast<std::size_t>(bin)];
        if (seen >= rank) {
            return std::clamp(BinValue(bin), FMin, FMax);
        }
    }
    return FMax;
}

} // namespace tool
