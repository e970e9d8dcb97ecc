// The server's command procedures: each reads its request fields from the active query, asks
// the permission events for every item before any value event, and builds the normal reply
// only when nothing has been emitted into the reply meanwhile.
#include "modbus_requests.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_server.h"
#include "quelnet/modbus_transaction.h"

#include <array>

namespace quelnet {
namespace {

// Request fields are words read at these byte offsets of the query; for single-item writes the
// word at CountOffset holds the value instead of a count.
constexpr int StartOffset = 2;
constexpr int CountOffset = 4;
// Example: in a multiple write the start word is at 2, the count word at 4, the byte count at 6
// and the values from 7.
constexpr int ValuesOffset = 7; // after the byte count, which is not looked at

// Runs value events; false when one of them raised. The exception goes no further: it
// becomes a server failure reply.
template <typename F> bool Completes(F&& events) {
    try {
        events();
        return true;
    } catch (...) {
        return false;
    }
}

// Wraps modulo 65536; TakeRange has already refused ranges that would pass 0xFFFF, so within a
// checked range no address repeats.
std::uint16_t ItemAddress(std::uint16_t start, int index) {
    return static_cast<std::uint16_t>(start + index);
}

} // namespace

// Reads and checks start and count; on failure the refusal has already been made, so callers only
// return. quietOnBroadcast is passed to every Refuse here.
bool TModbusServer::TakeRange(int maxCount, bool quietOnBroadcast, std::uint16_t& start,
                              std::uint16_t& count) {
    if (!QueryHas(StartOffset, 4)) {
        Refuse(seIllegalDataValue, quietOnBroadcast);
        return false;
    }
    start = QueryWord(StartOffset);
    count = QueryWord(CountOffset);
    // A zero count or one above maxCount is an illegal data value, checked before the address
    // range.
    if (count == 0 || count > maxCount) {
        Refuse(seIllegalDataValue, quietOnBroadcast);
        return false;
    }
    // The sum is computed in int, so it does not wrap: start 0xFFF0 with count 0x20 ends at
    // 0x1000F and is refused as an illegal address, while start 0xFFFF with count 1 passes.
    if (start + count - 1 > 0xFFFF) {
        Refuse(seIllegalDataAddress, quietOnBroadcast);
        return false;
    }
    return true;
}

// Maps a permission answer to a refusal: iwsIllegalValue gives an illegal data value, any other
// non-allow answer an illegal data address.
bool TModbusServer::WriteAllowed(TItemWriteStatus status) {
    if (status == iwsAllowWrite) {
        return true;
    }
    Refuse(status == iwsIllegalValue ? seIllegalDataValue : seIllegalDataAddress, true);
    return false;
}

void TModbusServer::WriteReply(std::uint16_t first, std::uint16_t second) {
    // No reply is built for a broadcast.
    if (!Broadcast() && BeginNormalReply()) {
        Reply().PutWordHiLo(first);
        Reply().PutWordHiLo(second);
        EndNormalReply();
    }
}

// Serves coils or discrete inputs, as coils selects; read refusals pass false, while write
// refusals pass true.
void TModbusServer::ReadBits(bool coils) {
    std::uint16_t start = 0, count = 0;
    if (!TakeRange(MaxReadBits, false, start, count)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint16_t address = ItemAddress(start, i);
        // One unreadable item refuses the whole request before any value event runs.
        if (!(coils ? DoCanReadCoil(address) : DoCanReadDiscreteInput(address))) {
            Refuse(seIllegalDataAddress, false);
            return;
        }
    }
    TBitValues values(count);
    if (!Completes([&] {
            for (int i = 0; i < count; ++i) {
                const std::uint16_t address = ItemAddress(start, i);
                values[i] = coils ? DoGetCoilValue(address) : DoGetDiscreteInputValue(address);
            }
        })) {
        Refuse(seServerFailure, true);
        return;
    }
    if (BeginNormalReply()) {
        // Byte count for packed bits: 10 items give (10 + 7) / 8 = 2 bytes.
        Reply().PutByte(static_cast<std::uint8_t>((count + 7) / 8));
        PutPackedBits(Reply(), values);
        EndNormalReply();
    }
}

void TModbusServer::ReadRegisters(bool holding) {
    std::uint16_t start = 0, count = 0;
    if (!TakeRange(MaxReadRegisters, false, start, count)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const std::uint16_t address = ItemAddress(start, i);
        if (!(holding ? DoCanReadHoldingRegister(address) : DoCanReadInputRegister(address))) {
            Refuse(seIllegalDataAddress, false);
            return;
        }
    }
    // Sized for the largest allowed read; TakeRange keeps count within it.
    std::array<std::uint16_t, MaxReadRegisters> values{};
    if (!Completes([&] {
            for (int i = 0; i < count; ++i) {
                const std::uint16_t address = ItemAddress(start, i);
                values[i] =
                    holding ? DoGetHoldingRegisterValue(address) : DoGetInputRegisterValue(address);
            }
        })) {
        Refuse(seServerFailure, true);
        return;
    }
    if (BeginNormalReply()) {
        // Two bytes per register: 3 registers give a byte count of 6.
        Reply().PutByte(static_cast<std::uint8_t>(2 * count));
        for (int i = 0; i < count; ++i) {
            Reply().PutWordHiLo(values[i]);
        }
        EndNormalReply();
    }
}

void TModbusServer::WriteSingleCoil() {
    if (!QueryHas(StartOffset, 4)) {
        Refuse(seIllegalDataValue, true);
        return;
    }
    const std::uint16_t address = QueryWord(StartOffset);
    const std::uint16_t value = QueryWord(CountOffset);
    // Only 0xFF00 (on) and 0x0000 (off) are valid; anything else is refused before the permission
    // event.
    if (value != 0xFF00 && value != 0x0000) {
        Refuse(seIllegalDataValue, true);
        return;
    }
    const bool bit = value == 0xFF00;
    if (!WriteAllowed(DoCanWriteCoil(address, bit))) {
        return;
    }
    if (!Completes([&] { DoSetCoilValue(address, bit); })) {
        Refuse(seServerFailure, true);
        return;
    }
    // The reply repeats the address and the raw value word from the query.
    WriteReply(address, value);
}

void TModbusServer::WriteSingleRegister() {
    if (!QueryHas(StartOffset, 4)) {
        Refuse(seIllegalDataValue, true);
        return;
    }
    const std::uint16_t address = QueryWord(StartOffset);
    const std::uint16_t value = QueryWord(CountOffset);
    if (!WriteAllowed(DoCanWriteHoldingRegister(address, value))) {
        return;
    }
    if (!Completes([&] { DoSetHoldingRegisterValue(address, value); })) {
        Refuse(seServerFailure, true);
        return;
    }
    WriteReply(address, value);
}

void TModbusServer::WriteMultipleCoils() {
    std::uint16_t start = 0, count = 0;
    if (!TakeRange(MaxWriteBits, true, start, count)) {
        return;
    }
    // Example: 10 coils need (10 + 7) / 8 = 2 value bytes; fewer present is an illegal data value.
    if (!QueryHas(ValuesOffset, (count + 7) / 8)) {
        Refuse(seIllegalDataValue, true);
        return;
    }
    Query().SetPosition(ValuesOffset);
    // Unpacks count bits starting at the position just set.
    const TBitValues values = GetPackedBits(Query(), count);
    for (int i = 0; i < count; ++i) {
        // Every item is asked before any is set, so a refusal writes nothing; but if a set event
        // raises midway, the items before it stay written and a failure reply follows.
        if (!WriteAllowed(DoCanWriteCoil(ItemAddress(start, i), values[i]))) {
            return;
        }
    }
    if (!Completes([&] {
            for (int i = 0; i < count; ++i) {
                DoSetCoilValue(ItemAddress(start, i), values[i]);
            }
        })) {
        Refuse(seServerFailure, true);
        return;
    }
    // The reply carries start and count, not the values.
    WriteReply(start, count);
}

void TModbusServer::WriteMultipleRegisters() {
    std::uint16_t start = 0, count = 0;
    if (!TakeRange(MaxWriteRegisters, true, start, count)) {
        return;
    }
    if (!QueryHas(ValuesOffset, 2 * count)) {
        Refuse(seIllegalDataValue, true);
        return;
    }
    // Each value is read from the query when needed, once in the permission pass and again in the
    // write pass.
    auto value = [this](int i) { return QueryWord(ValuesOffset + 2 * i); };
    for (int i = 0; i < count; ++i) {
        if (!WriteAllowed(DoCanWriteHoldingRegister(ItemAddress(start, i), value(i)))) {
            return;
        }
    }
    if (!Completes([&] {
            for (int i = 0; i < count; ++i) {
                DoSetHoldingRegisterValue(ItemAddress(start, i), value(i));
            }
        })) {
        Refuse(seServerFailure, true);
        return;
    }
    WriteReply(start, count);
}

} // namespace quelnet
