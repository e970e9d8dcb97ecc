#pragma once
// What the benchmarks measure of their own process: CPU time, memory and percentiles.

#include <vector>

namespace bench {

// CPU time of the whole process (user + system), in seconds.
double ProcessCpuSeconds();
// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs();
// A memory figure of /proc/self/status in MiB: "VmRSS" (resident now) or "VmHWM" (the
// high-water mark); 0 when it cannot be read.
double StatusMiB(const char* field);
inline double ResidentMiB() {
    return StatusMiB("VmRSS");
}
// The value at rank p (0 to 1) of unsorted values, by the nearest-rank rule; 0 when empty.
double Percentile(std::vector<double> values, double p);

} // namespace bench
