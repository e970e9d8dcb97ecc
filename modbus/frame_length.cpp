/*
 * Predicts RTU frame lengths from the first bytes received. The function code at offset 1 selects
 * either a fixed length or, for functions carrying a byte count, a length read from that count,
 * once as a query and once as a reply. PredictedFrameLength tries both candidates, shortest first,
 * and accepts one only when that many bytes are present and the CRC16 at its end matches.
 */
#include "frame_length.h"

#include "quelnet/modbus_buffer.h"
#include "quelnet/modbus_types.h"

#include <algorithm>

namespace quelnet {
namespace {

// Header, the fixed fields before a byte count at `countAt`, the counted bytes, the check.
int Counted(const std::uint8_t* bytes, int size, int countAt) {
    // Gives 0 while the count byte has not arrived. Example: a Write Multiple Registers query with
    // count 4 is 6 + 1 + 4 + 2 = 13 bytes.
    return size > countAt ? countAt + 1 + bytes[countAt] + 2 : 0;
}

bool CheckHolds(const std::uint8_t* bytes, int length) {
    // The stored CRC is read low byte first. The caller ensures length is at least 3.
    return Crc16(bytes, static_cast<std::size_t>(length - 2)) ==
           (bytes[length - 2] | bytes[length - 1] << 8);
}

} // namespace

int RtuQueryLength(const std::uint8_t* bytes, int size) {
    if (size < 2) {
        return 0;
    }
    switch (bytes[1]) {
    case fnReadCoils:
    case fnReadDiscreteInputs:
    case fnReadHoldingRegisters:
    case fnReadInputRegisters:
    case fnWriteSingleCoil:
    case fnWriteSingleRegister:
    case fnDiagnostics:
        return 8;
    case fnReadExceptionStatus:
    case fnReportServerID:
        return 4;
    case fnWriteMultipleCoils:
    case fnWriteMultipleRegisters:
        return Counted(bytes, size, 6);
    case fnReadFileRecord:
    case fnWriteFileRecord:
        return Counted(bytes, size, 2);
    case fnMaskWriteRegister:
        return 10;
    case fnReadWriteMultipleRegisters:
        return Counted(bytes, size, 10);
    default:
        return -1;
    }
}

int RtuReplyLength(const std::uint8_t* bytes, int size) {
    if (size < 2) {
        return 0;
    }
    // Any code with the high bit set is an exception reply: address, code, exception code and two
    // CRC bytes, five in all.
    if ((bytes[1] & 0x80) != 0) {
        return 5;
    }
    switch (bytes[1]) {
    case fnReadCoils:
    case fnReadDiscreteInputs:
    case fnReadHoldingRegisters:
    case fnReadInputRegisters:
    case fnReportServerID:
    case fnReadFileRecord:
    case fnWriteFileRecord:
    case fnReadWriteMultipleRegisters:
        return Counted(bytes, size, 2);
    case fnWriteSingleCoil:
    case fnWriteSingleRegister:
    case fnDiagnostics:
    case fnWriteMultipleCoils:
    case fnWriteMultipleRegisters:
        return 8;
    case fnReadExceptionStatus:
        return 5;
    case fnMaskWriteRegister:
        return 10;
    default:
        return -1;
    }
}

int PredictedFrameLength(const std::uint8_t* bytes, int size, int minFrameSize) {
    int candidates[] = {RtuQueryLength(bytes, size), RtuReplyLength(bytes, size)};
    // After sorting, -1 and 0 come first. They fail the lower bound below, so only real lengths
    // are tested.
    std::sort(std::begin(candidates), std::end(candidates));
    for (const int length : candidates) {
        // The floor of 3 keeps at least one byte under the CRC.
        if (length >= std::max(minFrameSize, 3) && length <= size && CheckHolds(bytes, length)) {
            return length;
        }
    }
    return 0;
}

} // namespace quelnet
