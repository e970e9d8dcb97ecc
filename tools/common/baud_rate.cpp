/*
 * Turns a rate in bit/s into a standard TBaudRate, or brCustom when none matches, and sets it on a
 * connection accordingly.
 */
#include "baud_rate.h"

namespace tool {

using namespace quelnet;

TBaudRate BaudRateOf(std::uint32_t bitsPerSecond) {
    // Tries each enumerator value from br110 up to, but not including, brCustom, and returns the
    // first whose value in bit/s matches.
    for (int rate = br110; rate < brCustom; ++rate) {
        if (BaudRateValue(static_cast<TBaudRate>(rate)) == bitsPerSecond) {
            return static_cast<TBaudRate>(rate);
        }
    }
    return brCustom;
}

void SetBitRate(TModbusConnection& connection, std::uint32_t bitsPerSecond) {
    const TBaudRate rate = BaudRateOf(bitsPerSecond);
    if (rate == brCustom) {
        connection.SetCustomBaudRate(bitsPerSecond);
    } else {
        connection.SetBaudRate(rate);
    }
}

} // namespace tool
