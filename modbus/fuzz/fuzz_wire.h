#pragma once
// The fuzzed bytes as they would come off the line: as they are, or taken as a binary frame
// that gets its correct check and wire encoding, so that the fuzzer also reaches what lies
// behind the check.

#include "quelnet/frame_codec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quelnet {

// False when the input is longer than a receive could ever hand over.
inline bool FuzzedWire(const TFrameCodec& codec, const std::uint8_t* data, std::size_t size,
                       bool addCheck, std::vector<std::uint8_t>& wire) {
    if (!addCheck) {
        if (size > static_cast<std::size_t>(codec.MaxRawFrameSize())) {
            return false;
        }
        wire.assign(data, data + size);
        return true;
    }
    if (size + 2 > static_cast<std::size_t>(codec.MaxFrameSize())) {
        return false;
    }
    TModbusBuffer frame(codec.MaxFrameSize());
    frame.PutBlock(data, static_cast<int>(size));
    codec.EmitErrorCheck(frame);
    wire.resize(static_cast<std::size_t>(codec.MaxRawFrameSize()));
    wire.resize(static_cast<std::size_t>(
        codec.EncodeFrame(frame, wire.data(), static_cast<int>(wire.size()))));
    return true;
}

} // namespace quelnet
