/*
 * Reads the benchmark's own figures from the kernel: process and thread CPU time from the rusage
 * and thread CPU clocks, memory lines from /proc/self/status, and percentiles over a sorted copy
 * of the values.
 */
#include "process_figures.h"

#include "percentiles.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace bench {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // tv_usec counts microseconds, so tv_sec 1 with tv_usec 500000 gives 1.5 s.
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::size_t length = std::strlen(field);
    for (std::string line; std::getline(status, line);) {
        // The colon must follow the name directly, so a field whose name only begins with `field`
        // does not match; stod skips the spaces and stops at the " kB" unit, so "VmRSS:   2048 kB"
        // gives 2.0.
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stod(line.substr(length + 1)) / 1024.0;
    }
    return 0.0;
}

double Percentile(std::vector<double> values, double p) {
    // The parameter is the function's own vector, so sorting it leaves the caller's order alone.
    std::sort(values.begin(), values.end());
    return tool::Percentile(values, p);
}

} // namespace bench
