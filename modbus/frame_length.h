#pragma once
// The length of an RTU frame as its first bytes tell it: by its function code, and for the
// functions that carry a byte count, by that count. Every function code the engine speaks is
// known, as a query and as a reply, and so is every exception reply. A monitor cannot tell a
// query from a reply, so both lengths are candidates and the frame's check decides.

#include <cstdint>

namespace quelnet {

// Lengths with the check; 0 while the bytes so far do not tell it yet, -1 for a function code
// whose frames have no length known here.
int RtuQueryLength(const std::uint8_t* bytes, int size);
int RtuReplyLength(const std::uint8_t* bytes, int size);

// The length of the frame at the start of `bytes` once it has wholly arrived and its CRC
// holds, trying the shorter candidate first; 0 otherwise.
int PredictedFrameLength(const std::uint8_t* bytes, int size, int minFrameSize);

} // namespace quelnet
