#pragma once
// Groups of consecutive registers within the files of a server, as the file record requests
// (function codes 0x14 and 0x15) read and write them.

#include "quelnet/modbus_types.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace quelnet {

// Register numbers within a file run from 0 to this.
inline constexpr int MaxFileRegister = 9999;

class TModbusFileRecord {
public:
    TModbusFileRecord(std::uint16_t fileID, std::uint16_t startReg, std::int32_t regCount);

    std::uint16_t FileID() const { return FFileID; }
    void SetFileID(std::uint16_t value) { FFileID = value; }
    std::uint16_t StartReg() const { return FStartReg; }
    void SetStartReg(std::uint16_t value);
    std::int32_t RegCount() const { return static_cast<std::int32_t>(FRegValues.size()); }
    void SetRegCount(std::int32_t value);
    const TRegValues& RegValues() const { return FRegValues; }

    // Raise "Register index is invalid (%d)" outside 0 .. RegCount - 1.
    std::uint16_t GetRegValue(std::int32_t index) const;
    void SetRegValue(std::int32_t index, std::uint16_t value);

    // Moves and resizes the record; values up to the new count stay, new ones are 0. A range
    // beyond the last file register raises and changes nothing.
    void AdjustRange(std::uint16_t startReg, std::int32_t regCount);

private:
    void CheckIndex(std::int32_t index) const;

    std::uint16_t FFileID;
    TRegValues FRegValues;
    std::uint16_t FStartReg = 0;
};

// An ordered list that owns its records.
class TModbusFileRecordList {
public:
    int Count() const { return static_cast<int>(FList.size()); }
    // An index out of range raises std::out_of_range.
    TModbusFileRecord& Items(int index) const;
    TModbusFileRecord& GetItem(int index) const { return Items(index); }

    TModbusFileRecord& Add(std::uint16_t fileID, std::uint16_t startReg, std::int32_t regCount);
    TModbusFileRecord& Add(std::uint16_t fileID, std::uint16_t startReg,
                           const TRegValues& regValues);
    TModbusFileRecord& Add(std::uint16_t fileID, std::uint16_t startReg,
                           std::initializer_list<std::uint16_t> regValues) {
        return Add(fileID, startReg, TRegValues(regValues));
    }
    void Clear() { FList.clear(); }
    void Delete(int index);
    // The record's former index, or -1 when it was not in the list.
    int Remove(const TModbusFileRecord* fileRecord);

private:
    void CheckIndex(int index) const;

    std::vector<std::unique_ptr<TModbusFileRecord>> FList;
};

} // namespace quelnet
