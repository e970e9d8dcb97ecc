/*
 * Models a file record (a file number, a start register and a vector of 16-bit register values
 * whose length is the register count) and a list that owns such records through unique pointers.
 * Every change of start or count passes through AdjustRange, which checks before it changes
 * anything. Register reads and writes, Items and Delete all check their index first.
 */
#include "quelnet/modbus_file_record.h"

#include "quelnet/quelnet_error.h"

#include <stdexcept>
#include <string>

namespace quelnet {

TModbusFileRecord::TModbusFileRecord(std::uint16_t fileID, std::uint16_t startReg,
                                     std::int32_t regCount)
    : FFileID(fileID) {
    // The file number is stored before the range check, so a failing check aborts construction and
    // no record exists.
    AdjustRange(startReg, regCount);
}

void TModbusFileRecord::AdjustRange(std::uint16_t startReg, std::int32_t regCount) {
    // A negative count would make an array of no sensible length.
    if (regCount < 0) {
        throw EQuelnetError(msg::FileRecordRegCount, regCount);
    }
    // The sum is widened to 64 bits so it cannot wrap. For example, startReg 10 with regCount 0
    // gives 9, so an empty record passes whenever its start does.
    if (std::int64_t{startReg} + regCount - 1 > MaxFileRegister) {
        throw EQuelnetError(msg::RegisterStart, startReg);
    }
    // resize keeps the leading values and zero-fills new ones, so growing the count from 2 to 4
    // keeps registers 0 and 1.
    FRegValues.resize(static_cast<std::size_t>(regCount), 0);
    // The start is assigned only after both checks pass, so a rejected change leaves the record as
    // it was.
    FStartReg = startReg;
}

void TModbusFileRecord::SetStartReg(std::uint16_t value) {
    // An unchanged value skips the range check and the resize.
    if (value != FStartReg) {
        AdjustRange(value, RegCount());
    }
}

void TModbusFileRecord::SetRegCount(std::int32_t value) {
    if (value != RegCount()) {
        AdjustRange(FStartReg, value);
    }
}

void TModbusFileRecord::CheckIndex(std::int32_t index) const {
    if (index < 0 || index >= RegCount()) {
        throw EQuelnetError(msg::RegisterIndex, index);
    }
}

std::uint16_t TModbusFileRecord::GetRegValue(std::int32_t index) const {
    CheckIndex(index);
    return FRegValues[static_cast<std::size_t>(index)];
}

void TModbusFileRecord::SetRegValue(std::int32_t index, std::uint16_t value) {
    CheckIndex(index);
    FRegValues[static_cast<std::size_t>(index)] = value;
}

void TModbusFileRecordList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        // Unlike the record's own index check, this raises a standard out_of_range error rather
        // than an engine error.
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
}

TModbusFileRecord& TModbusFileRecordList::Items(int index) const {
    CheckIndex(index);
    return *FList[static_cast<std::size_t>(index)];
}

TModbusFileRecord& TModbusFileRecordList::Add(std::uint16_t fileID, std::uint16_t startReg,
                                              std::int32_t regCount) {
    // The record is freed if appending fails.
    auto record = std::make_unique<TModbusFileRecord>(fileID, startReg, regCount);
    FList.push_back(std::move(record));
    return *FList.back();
}

TModbusFileRecord& TModbusFileRecordList::Add(std::uint16_t fileID, std::uint16_t startReg,
                                              const TRegValues& regValues) {
    // The count comes from the vector size, so AdjustRange checks the range before any value is
    // copied.
    auto record = std::make_unique<TModbusFileRecord>(fileID, startReg,
                                                      static_cast<std::int32_t>(regValues.size()));
    for (std::size_t i = 0; i < regValues.size(); ++i) {
        record->SetRegValue(static_cast<std::int32_t>(i), regValues[i]);
    }
    FList.push_back(std::move(record));
    return *FList.back();
}

void TModbusFileRecordList::Delete(int index) {
    CheckIndex(index);
    FList.erase(FList.begin() + index);
}

// Matches by pointer identity and deletes only the first match, which frees the record. Returns
// its former index, or -1 if no entry holds that pointer.
int TModbusFileRecordList::Remove(const TModbusFileRecord* fileRecord) {
    for (int i = 0; i < Count(); ++i) {
        if (FList[static_cast<std::size_t>(i)].get() == fileRecord) {
            Delete(i);
            return i;
        }
    }
    return -1;
}

} // namespace quelnet
