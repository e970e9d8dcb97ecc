#pragma once
// Fixed-capacity frame buffer with a cursor, and the two Modbus error checks.

#include <cstdint>
#include <memory>

namespace quelnet {

enum TSeekMode : std::uint8_t {
    smBufStart,
    smBufEnd,
    smPriorByte,
    smNextByte,
    smPriorWord,
    smNextWord
};

// The CRC-16/MODBUS table (reflected polynomial 0xA001), filled once on first use.
const std::uint16_t* CrcTable();

// CRC-16/MODBUS and LRC-8 over a plain byte range.
std::uint16_t Crc16(const std::uint8_t* data, std::size_t count);
std::uint8_t Lrc8(const std::uint8_t* data, std::size_t count);

// Invariant: 0 <= Position <= Size <= Capacity. Gets do not move the cursor; callers seek past
// what they read. Every access is checked against Capacity, not Size.
class TModbusBuffer {
public:
    explicit TModbusBuffer(int capacity);
    TModbusBuffer(const TModbusBuffer&) = delete;
    TModbusBuffer& operator=(const TModbusBuffer&) = delete;

    int Capacity() const { return FCapacity; }
    int Position() const { return FPosition; }
    void SetPosition(int value);
    int Size() const { return FSize; }
    void SetSize(int value);
    std::uint8_t* StartPtr() { return FStorage.get(); }
    const std::uint8_t* StartPtr() const { return FStorage.get(); }

    void PutByte(std::uint8_t data);
    void PutWordHiLo(std::uint16_t data);
    void PutWordLoHi(std::uint16_t data);
    void PutBlock(const void* buffer, int blockSize);
    std::uint8_t GetByte() const;
    std::uint16_t GetWordHiLo() const;
    std::uint16_t GetWordLoHi() const;
    void GetBlock(void* buffer, int blockSize) const;
    void Seek(TSeekMode mode);

    // Both checks cover the bytes in front of the cursor.
    std::uint16_t CRC16() const;
    std::uint8_t LRC8() const;

private:
    void CheckSpace(int count) const;
    void Advance(int count);

    int FCapacity;
    int FPosition = 0;
    int FSize = 0;
    std::unique_ptr<std::uint8_t[]> FStorage;
};

} // namespace quelnet
