#pragma once
// The time base every view of a test shares. The chart's x axis counts days (its clock labels
// read hh:mm:ss), a live sample is taken every 0.2 s and a stored row lies at its own elapsed
// time, so a test looks the same live and reviewed.

namespace gauge::time_base {

inline constexpr double SecondsPerDay = 86400.0;
inline constexpr double SampleIntervalSeconds = 0.2;
// The x span of a cleared chart: ten minutes, in days.
inline constexpr double ClearedXSpan = 1.0 / 144.0;

} // namespace gauge::time_base
