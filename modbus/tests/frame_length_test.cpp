// The length of an RTU frame from its first bytes, as a query and as a reply, for every
// function code the engine speaks.
#include "frame_bytes.h"
#include "frame_length.h"

#include <gtest/gtest.h>

namespace quelnet::test {
namespace {

// Each frame is built by Rtu, so it carries a valid CRC. The query and reply length functions must
// return its full size from the leading bytes alone.
TEST(FrameLength, EveryFunctionTheEngineSpeaksHasItsLengths) {
    struct Case {
        const char* name;
        Bytes frame;
        bool query; // else a reply
    };
    const std::vector<Case> cases = {
        {"read registers", Rtu(1, {0x03, 0x00, 0x00, 0x00, 0x12}), true},
        {"read registers reply", Rtu(1, {0x03, 0x04, 0x00, 0x07, 0x00, 0x08}), false},
        {"read coils reply", Rtu(1, {0x01, 0x01, 0x05}), false},
        {"write single register", Rtu(1, {0x06, 0x00, 0x64, 0x00, 0x08}), true},
        {"write multiple registers",
         Rtu(1, {0x10, 0x00, 0x01, 0x00, 0x02, 0x04, 0x00, 0x0A, 0x01, 0x02}), true},
        {"write multiple coils", Rtu(1, {0x0F, 0x00, 0x01, 0x00, 0x0A, 0x02, 0xCD, 0x01}), true},
        {"write multiple reply", Rtu(1, {0x10, 0x00, 0x01, 0x00, 0x02}), false},
        {"exception status", Rtu(1, {0x07}), true},
        {"exception status reply", Rtu(1, {0x07, 0x05}), false},
        {"diagnostics", Rtu(1, {0x08, 0x00, 0x00, 0xA5, 0x37}), true},
        {"report server id", Rtu(1, {0x11}), true},
        {"report server id reply", Rtu(1, {0x11, 0x02, 0x07, 0xFF}), false},
        {"read file record", Rtu(1, {0x14, 0x07, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01}), true},
        {"mask write", Rtu(1, {0x16, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x25}), true},
        {"read/write registers",
         Rtu(1, {0x17, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x02, 0x12, 0x34}), true},
        {"read/write reply", Rtu(1, {0x17, 0x02, 0x12, 0x34}), false},
        {"exception reply", Rtu(1, {0x83, 0x02}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int size = static_cast<int>(c.frame.size());
        const int length =
            c.query ? RtuQueryLength(c.frame.data(), size) : RtuReplyLength(c.frame.data(), size);
        EXPECT_EQ(length, size);
        // Prediction returns 0 while a frame is incomplete, even when one byte is missing. With
        // bytes behind the frame it still returns only the frame's own size, so the next frame can
        // start after it.
        EXPECT_EQ(PredictedFrameLength(c.frame.data(), size, 4), size);
        EXPECT_EQ(PredictedFrameLength(c.frame.data(), size - 1, 4), 0) << "not all there yet";
        Bytes longer = c.frame + Bytes{0x00, 0x01, 0x02};
        EXPECT_EQ(PredictedFrameLength(longer.data(), size + 3, 4), size) << "bytes behind it";
    }
    // Function 0x41 is not among the cases, and both length functions report -1 for it. Prediction
    // turns that into 0, so the frame is not cut.
    const Bytes unknown = Rtu(1, {0x41, 0x01});
    EXPECT_EQ(RtuQueryLength(unknown.data(), 4), -1);
    EXPECT_EQ(RtuReplyLength(unknown.data(), 4), -1);
    EXPECT_EQ(PredictedFrameLength(unknown.data(), 4, 4), 0);
    Bytes bad = Rtu(1, {0x03, 0x00, 0x00, 0x00, 0x12});
    // Flipping one bit of the CRC makes prediction return 0 even though the function's length is
    // known. Length is accepted only together with a matching check.
    bad[7] ^= 1;
    EXPECT_EQ(PredictedFrameLength(bad.data(), 8, 4), 0) << "a check that fails ends nothing";
}

} // namespace
} // namespace quelnet::test
