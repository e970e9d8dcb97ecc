/*
 * Implements the Modbus frame buffer: a fixed-capacity byte array with a cursor, and a size that
 * grows as bytes are written past it. It also computes the CRC-16 and LRC checksums over the bytes
 * before the cursor. Puts write bytes, or words in either byte order, at the cursor and advance
 * it. Gets read at the cursor without moving it, and Seek or SetPosition moves it. The space
 * checks compare against the capacity and throw EQuelnetError when an access would pass it.
 */
#include "quelnet/modbus_buffer.h"

#include "quelnet/quelnet_error.h"

#include <array>
#include <cstring>

namespace quelnet {

const std::uint16_t* CrcTable() {
    // The table is built on the first call only, as a function-local static. 0xA001 is the
    // reflected Modbus CRC-16 polynomial, and each entry is the result of eight shift steps
    // applied to its index.
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < t.size(); ++i) {
            unsigned v = i;
            for (int step = 0; step < 8; ++step) {
                v = (v & 1) != 0 ? (v >> 1) ^ 0xA001 : v >> 1;
            }
            t[i] = static_cast<std::uint16_t>(v);
        }
        return t;
    }();
    return table.data();
}

std::uint16_t Crc16(const std::uint8_t* data, std::size_t count) {
    const std::uint16_t* table = CrcTable();
    // The CRC starts at 0xFFFF, the Modbus initial value, and takes in one byte per table lookup.
    unsigned h = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i) {
        h = table[(h ^ data[i]) & 0xFF] ^ (h >> 8);
    }
    return static_cast<std::uint16_t>(h);
}

std::uint8_t Lrc8(const std::uint8_t* data, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += data[i];
    }
    // This is the two's complement of the byte sum modulo 256, so the bytes plus the LRC add up to
    // 0. The bytes 0x01 and 0x03 give 0xFC.
    return static_cast<std::uint8_t>(0u - sum);
}

TModbusBuffer::TModbusBuffer(int capacity)
    : FCapacity(capacity < 0 ? 0 : capacity),
      FStorage(std::make_unique_for_overwrite<std::uint8_t[]>(FCapacity)) {}

void TModbusBuffer::SetPosition(int value) {
    if (value == FPosition) {
        return;
    }
    if (value < 0 || value > FSize) {
        throw EQuelnetError(msg::InvalidPosition, value);
    }
    FPosition = value;
}

void TModbusBuffer::SetSize(int value) {
    if (value == FSize) {
        return;
    }
    if (value < 0 || value > FCapacity) {
        throw EQuelnetError(msg::InvalidSize, value);
    }
    FSize = value;
    // Shrinking the size pulls the cursor back with it: position 10 with a new size of 6 gives
    // position 6.
    if (FPosition > FSize) {
        FPosition = FSize;
    }
}

void TModbusBuffer::CheckSpace(int count) const {
    // The room is measured from the cursor to the capacity, not to the size, and this holds for
    // gets as well as puts.
    if (FCapacity - FPosition < count) {
        throw EQuelnetError(msg::NotEnoughSpace);
    }
}

void TModbusBuffer::Advance(int count) {
    // Writing past the current size extends it; writing inside it leaves the size as it is.
    FPosition += count;
    if (FPosition > FSize) {
        FSize = FPosition;
    }
}

void TModbusBuffer::PutByte(std::uint8_t data) {
    CheckSpace(1);
    FStorage[FPosition] = data;
    Advance(1);
}

void TModbusBuffer::PutWordHiLo(std::uint16_t data) {
    CheckSpace(2);
    FStorage[FPosition] = static_cast<std::uint8_t>(data >> 8);
    FStorage[FPosition + 1] = static_cast<std::uint8_t>(data);
    Advance(2);
}

void TModbusBuffer::PutWordLoHi(std::uint16_t data) {
    CheckSpace(2);
    FStorage[FPosition] = static_cast<std::uint8_t>(data);
    FStorage[FPosition + 1] = static_cast<std::uint8_t>(data >> 8);
    Advance(2);
}

void TModbusBuffer::PutBlock(const void* buffer, int blockSize) {
    if (blockSize <= 0) {
        return;
    }
    CheckSpace(blockSize);
    std::memcpy(FStorage.get() + FPosition, buffer, static_cast<std::size_t>(blockSize));
    Advance(blockSize);
}

std::uint8_t TModbusBuffer::GetByte() const {
    // Gets do not move the cursor, so a caller moves past what it read with Seek or SetPosition.
    CheckSpace(1);
    return FStorage[FPosition];
}

std::uint16_t TModbusBuffer::GetWordHiLo() const {
    CheckSpace(2);
    return static_cast<std::uint16_t>(FStorage[FPosition] << 8 | FStorage[FPosition + 1]);
}

std::uint16_t TModbusBuffer::GetWordLoHi() const {
    CheckSpace(2);
    return static_cast<std::uint16_t>(FStorage[FPosition + 1] << 8 | FStorage[FPosition]);
}

void TModbusBuffer::GetBlock(void* buffer, int blockSize) const {
    if (blockSize <= 0) {
        return;
    }
    CheckSpace(blockSize);
    std::memcpy(buffer, FStorage.get() + FPosition, static_cast<std::size_t>(blockSize));
}

void TModbusBuffer::Seek(TSeekMode mode) {
    switch (mode) {
    case smBufStart:
        // The start and end are set directly. The relative moves go through SetPosition and throw
        // when they would leave the range 0 to size.
        FPosition = 0;
        break;
    case smBufEnd:
        FPosition = FSize;
        break;
    case smPriorByte:
        SetPosition(FPosition - 1);
        break;
    case smNextByte:
        SetPosition(FPosition + 1);
        break;
    case smPriorWord:
        SetPosition(FPosition - 2);
        break;
    case smNextWord:
        SetPosition(FPosition + 2);
        break;
    }
}

std::uint16_t TModbusBuffer::CRC16() const {
    // The CRC covers the bytes from 0 up to the cursor, so the cursor must sit just past the bytes
    // to be checked, as it does right after putting them.
    return Crc16(FStorage.get(), static_cast<std::size_t>(FPosition));
}

std::uint8_t TModbusBuffer::LRC8() const {
    return Lrc8(FStorage.get(), static_cast<std::size_t>(FPosition));
}

} // namespace quelnet
