/*
 * Splits a received RTU run into frames by working back from the end. For each start it scans
 * forward with a running CRC16 and takes the first end whose stored CRC matches and whose
 * remainder can itself be split. Following next from 0 then yields the lengths.
 */
#include "frame_split.h"

#include "quelnet/modbus_buffer.h"

#include <algorithm>

namespace quelnet {

std::vector<int> SplitRtuFrames(const std::uint8_t* bytes, int size, int minFrameSize) {
    minFrameSize = std::max(minFrameSize, 3);
    if (size < minFrameSize) {
        return {};
    }
    const std::uint16_t* table = CrcTable();
    // next[i]: where the first frame of a split of bytes i..size ends, 0 when none exists.
    std::vector<int> next(static_cast<std::size_t>(size) + 1, 0);
    // Marks the empty tail as splittable, so a frame ending exactly at size is accepted.
    next[static_cast<std::size_t>(size)] = size;
    // Later starts cannot hold a frame of minFrameSize, so their entries stay 0.
    for (int i = size - minFrameSize; i >= 0; --i) {
        unsigned crc = 0xFFFF; // over bytes i..check
        for (int check = i; check + 2 <= size; ++check) {
            const int end = check + 2;
            if (end - i >= minFrameSize && next[static_cast<std::size_t>(end)] != 0 &&
                crc == static_cast<unsigned>(bytes[check] | bytes[check + 1] << 8)) {
                next[static_cast<std::size_t>(i)] = end;
                break;
            }
            crc = table[(crc ^ bytes[check]) & 0xFF] ^ (crc >> 8);
        }
    }
    std::vector<int> lengths;
    if (next[0] == 0) {
        return lengths;
    }
    // Each next[i] lies beyond i, so the walk advances and stops at size.
    for (int i = 0; i < size; i = next[static_cast<std::size_t>(i)]) {
        lengths.push_back(next[static_cast<std::size_t>(i)] - i);
    }
    return lengths;
}

} // namespace quelnet
