#pragma once
// Millisecond waits must mean milliseconds: the engine checks once, at start, that the
// monotonic clock is fine enough, and holds that for the life of the program.

#include <cstdint>

namespace quelnet {

class TSystemClockResolutionEnhancer {
public:
    TSystemClockResolutionEnhancer();
    ~TSystemClockResolutionEnhancer();
    TSystemClockResolutionEnhancer(const TSystemClockResolutionEnhancer&) = delete;
    TSystemClockResolutionEnhancer& operator=(const TSystemClockResolutionEnhancer&) = delete;

    // The timer period granted, in ms.
    std::uint32_t TimerInterval() const { return FTimerInterval; }

private:
    std::uint32_t FTimerInterval = 0;
};

// Engine start and end: the clock check, the CRC table and the main-thread queue's thread.
// Raises "Failed to enhance system clock resolution" when the clock is too coarse. Nested
// scopes share the one start.
class TEngineScope {
public:
    TEngineScope();
    ~TEngineScope();
    TEngineScope(const TEngineScope&) = delete;
    TEngineScope& operator=(const TEngineScope&) = delete;
};

} // namespace quelnet
