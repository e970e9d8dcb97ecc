#pragma once
// Percentiles of round trips: of a sorted list, and of a run of any length in constant memory.

#include <array>
#include <cstdint>
#include <vector>

namespace tool {

// The value at rank p (0 to 1) of sorted values, by the nearest-rank rule; 0 when empty.
double Percentile(const std::vector<double>& sorted, double p);

// Durations in milliseconds kept as counts in logarithmic bins of microseconds: constant
// memory however long a run goes, percentiles within 0.4 %, minimum and maximum exact.
class DurationHistogram {
public:
    void Add(double ms);
    std::uint64_t Count() const { return FCount; }
    double Min() const { return FMin; }
    double Max() const { return FMax; }
    // Nearest rank, as Percentile; 0 when empty.
    double Percentile(double p) const;

private:
    static constexpr int SubBits = 8; // 256 bins per power of two
    static constexpr int Bins = (64 - SubBits + 1) << SubBits;
    static int Bin(std::uint64_t micros);
    static double BinValue(int bin); // the middle of the bin, in ms

    std::array<std::uint64_t, Bins> FBins{};
    std::uint64_t FCount = 0;
    double FMin = 0;
    double FMax = 0;
};

} // namespace tool
