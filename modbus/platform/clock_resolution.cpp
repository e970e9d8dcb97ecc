/*
 * Reference-counts use of the engine behind one mutex. The first TEngineScope requires a monotonic
 * clock resolution of at most 1 ms, calls CrcTable, and records the main thread. The last scope to
 * end releases the resolution object.
 */
#include "quelnet/clock_resolution.h"

#include "quelnet/main_thread_queue.h"
#include "quelnet/modbus_buffer.h"
#include "quelnet/quelnet_error.h"

#include <ctime>
#include <memory>
#include <mutex>

namespace quelnet {

TSystemClockResolutionEnhancer::TSystemClockResolutionEnhancer() {
    timespec resolution{};
    // Only a resolution below one second and at most 1,000,000 ns sets the 1 ms interval; any
    // failure leaves 0 and throws.
    if (clock_getres(CLOCK_MONOTONIC, &resolution) == 0 && resolution.tv_sec == 0 &&
        resolution.tv_nsec <= 1'000'000) {
        FTimerInterval = 1;
    }
    if (FTimerInterval == 0) {
        throw EQuelnetError(msg::ClockResolution);
    }
}

TSystemClockResolutionEnhancer::~TSystemClockResolutionEnhancer() {
    FTimerInterval = 0;
}

namespace {

std::mutex engineMutex;
int engineUsers = 0;
std::unique_ptr<TSystemClockResolutionEnhancer> enhancer;

} // namespace

TEngineScope::TEngineScope() {
    std::lock_guard lock(engineMutex);
    if (engineUsers++ == 0) {
        try {
            enhancer = std::make_unique<TSystemClockResolutionEnhancer>();
        } catch (...) {
            // Restores the count, so the next scope retries the setup instead of treating the
            // engine as running.
            --engineUsers;
            throw;
        }
        CrcTable();
        TMainThreadQueue::Instance().SetMainThread();
    }
}

TEngineScope::~TEngineScope() {
    std::lock_guard lock(engineMutex);
    // Only the enhancer is released when the last scope ends.
    if (--engineUsers == 0) {
        enhancer.reset();
    }
}

} // namespace quelnet
