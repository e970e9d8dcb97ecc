#pragma once
// Splitting a received run of RTU bytes into consecutive frames. A monitor hears a query and
// a fast reply without the silent interval between them, so both arrive as one run whose
// check fails; the CRC of each frame still tells where one ends.

#include <cstdint>
#include <vector>

namespace quelnet {

// The lengths of consecutive frames, each at least minFrameSize bytes and ending in its own
// CRC, that together make up the `size` bytes; where several splits exist the one with the
// shortest first frame (then the shortest second, ...) is taken. Empty when there is none.
std::vector<int> SplitRtuFrames(const std::uint8_t* bytes, int size, int minFrameSize);

} // namespace quelnet
