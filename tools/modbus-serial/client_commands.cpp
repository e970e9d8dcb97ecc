// The client's register and bit commands (function codes 1 to 6, 15, 16, 22 and 23).
#include "client_request.h"

namespace modbus_serial {
namespace {

using namespace quelnet;

// ParseNumber is given the range 0 to 0xFFFF, so the cast never truncates; `what` is the
// argument's name, passed on with the range.
std::uint16_t Word(const std::string& text, const char* what) {
    return static_cast<std::uint16_t>(ParseNumber(text, 0, 0xFFFF, what));
}

// The range 0 to 1 admits only those two values, and any nonzero result reads as true.
bool Bit(const std::string& text) {
    return ParseNumber(text, 0, 1, "BIT") != 0;
}

// Words from the argument at `from` on.
TRegValues Words(const Invocation& invocation, std::size_t from) {
    // When `from` equals the argument count the list is empty; a value outside 0 to 0xFFFF stops
    // the whole parse with ParseNumber's failure.
    TRegValues values;
    for (std::size_t i = from; i < invocation.args.size(); ++i) {
        values.push_back(Word(invocation.args[i], "VALUE"));
    }
    return values;
}

// The output for writes on a normal reply; for a broadcast, Run prints its own "ok" once the frame
// has gone out.
void PrintOk() {
    std::printf("ok\n");
}

// Serves function codes 1 and 2: any code other than 0x01 reads discrete inputs. START and COUNT
// are parsed before the ClientRequest exists, so a bad argument fails before a client is bound to
// the connection.
int ReadBits(Invocation& invocation, std::uint8_t function) {
    NeedArguments(invocation, 2);
    const std::uint16_t start = Word(invocation.args[0], "START");
    const std::uint16_t count = Word(invocation.args[1], "COUNT");
    ClientRequest request(invocation);
    TModbusClient& client = request.Client();
    TBitValues values;
    // One handler is assigned to both read events, so whichever one reports fills `values`; Run
    // calls the print step only on a normal reply.
    const auto keep = [&](TModbusClient&, const TTransactionInfo&, std::uint16_t, std::uint16_t,
                          const TBitValues& read) { values = read; };
    client.OnCoilsRead = keep;
    client.OnDiscreteInputsRead = keep;
    return request.Run(
        [&] {
            return function == 0x01 ? client.ReadCoils(start, count)
                                    : client.ReadDiscreteInputs(start, count);
        },
        [&] { PrintItems(start, values); });
}

// Serves function codes 3 and 4 in the same way as ReadBits: any code other than 0x03 reads input
// registers.
int ReadRegisters(Invocation& invocation, std::uint8_t function) {
    NeedArguments(invocation, 2);
    const std::uint16_t start = Word(invocation.args[0], "START");
    const std::uint16_t count = Word(invocation.args[1], "COUNT");
    ClientRequest request(invocation);
    TModbusClient& client = request.Client();
    TRegValues values;
    const auto keep = [&](TModbusClient&, const TTransactionInfo&, std::uint16_t, std::uint16_t,
                          const TRegValues& read) { values = read; };
    client.OnHoldingRegistersRead = keep;
    client.OnInputRegistersRead = keep;
    return request.Run(
        [&] {
            return function == 0x03 ? client.ReadHoldingRegisters(start, count)
                                    : client.ReadInputRegisters(start, count);
        },
        [&] { PrintItems(start, values); });
}

// Registered with the broadcast flag, so address 0 is allowed; Run then ends once the frame is
// sent instead of waiting for an answer.
int WriteCoil(Invocation& invocation) {
    NeedArguments(invocation, 2);
    const std::uint16_t address = Word(invocation.args[0], "ADDR");
    const bool value = Bit(invocation.args[1]);
    ClientRequest request(invocation);
    return request.Run([&] { return request.Client().WriteSingleCoil(address, value); }, PrintOk);
}

int WriteRegister(Invocation& invocation) {
    NeedArguments(invocation, 2);
    const std::uint16_t address = Word(invocation.args[0], "ADDR");
    const std::uint16_t value = Word(invocation.args[1], "VALUE");
    ClientRequest request(invocation);
    return request.Run([&] { return request.Client().WriteSingleRegister(address, value); },
                       PrintOk);
}

// With orMore, START alone is enough, so the coil list may be empty; what the engine makes of that
// is left to WriteMultipleCoils, and any refusal leaves Run as its exception.
int WriteCoils(Invocation& invocation) {
    NeedArguments(invocation, 1, true);
    const std::uint16_t start = Word(invocation.args[0], "START");
    TBitValues values;
    // The bits follow START, from the second argument on; each must be 0 or 1.
    for (std::size_t i = 1; i < invocation.args.size(); ++i) {
        values.push_back(Bit(invocation.args[i]));
    }
    ClientRequest request(invocation);
    return request.Run([&] { return request.Client().WriteMultipleCoils(start, values); }, PrintOk);
}

// As WriteCoils, but every word after START is a register value from 0 to 0xFFFF.
int WriteRegisters(Invocation& invocation) {
    NeedArguments(invocation, 1, true);
    const std::uint16_t start = Word(invocation.args[0], "START");
    const TRegValues values = Words(invocation, 1);
    ClientRequest request(invocation);
    return request.Run([&] { return request.Client().WriteMultipleRegisters(start, values); },
                       PrintOk);
}

// Needs exactly three words. Example: a register at 0x00FF with AND 0x0F0F and OR 0xF000 becomes
// (0x00FF & 0x0F0F) | (0xF000 & 0xF0F0) = 0x000F | 0xF000 = 0xF00F.
int MaskWriteRegister(Invocation& invocation) {
    NeedArguments(invocation, 3);
    const std::uint16_t address = Word(invocation.args[0], "ADDR");
    const std::uint16_t andMask = Word(invocation.args[1], "AND");
    const std::uint16_t orMask = Word(invocation.args[2], "OR");
    ClientRequest request(invocation);
    return request.Run(
        [&] { return request.Client().MaskWriteSingleRegister(address, andMask, orMask); },
        PrintOk);
}

// Three fixed words come first; the values to write are optional and start at the fourth argument.
// It is not registered for broadcast because its result is the read it returns.
int ReadWriteRegisters(Invocation& invocation) {
    NeedArguments(invocation, 3, true);
    const std::uint16_t readStart = Word(invocation.args[0], "READSTART");
    const std::uint16_t readCount = Word(invocation.args[1], "READCOUNT");
    const std::uint16_t writeStart = Word(invocation.args[2], "WRITESTART");
    const TRegValues values = Words(invocation, 3);
    ClientRequest request(invocation);
    TRegValues read;
    // Only the read half of the event is kept; the write start, count and values it reports are
    // ignored.
    request.Client().OnMultipleRegistersReadWrite =
        [&](TModbusClient&, const TTransactionInfo&, std::uint16_t, std::uint16_t,
            const TRegValues& readValues, std::uint16_t, std::uint16_t,
            const TRegValues&) { read = readValues; };
    return request.Run(
        [&] {
            return request.Client().ReadWriteMultipleRegisters(readStart, readCount, writeStart,
                                                               values);
        },
        [&] { PrintItems(readStart, read); });
}

// Help fragments shared by the read and write entries below, so every command of a kind describes
// its output the same way.
const std::string ReadHelp = "prints one line per item: ADDRESS VALUE";
const std::string WriteHelp = "prints ok once the server has confirmed the write";

// Each RegisterCommand call runs during static initialisation, and the array only gives those
// calls a place to happen. A trailing true marks a single or multiple write that may go to address
// 0; reads and read-write-registers keep the default false.
const bool registered[] = {
    RegisterCommand({"read-coils", "START COUNT", "read coils (1); " + ReadHelp + " (0 or 1)",
                     cmClient, [](Invocation& i) { return ReadBits(i, 0x01); }}),
    RegisterCommand({"read-discrete-inputs", "START COUNT",
                     "read discrete inputs (2); " + ReadHelp + " (0 or 1)", cmClient,
                     [](Invocation& i) { return ReadBits(i, 0x02); }}),
    RegisterCommand({"read-holding-registers", "START COUNT",
                     "read holding registers (3); " + ReadHelp, cmClient,
                     [](Invocation& i) { return ReadRegisters(i, 0x03); }}),
    RegisterCommand({"read-input-registers", "START COUNT", "read input registers (4); " + ReadHelp,
                     cmClient, [](Invocation& i) { return ReadRegisters(i, 0x04); }}),
    RegisterCommand(
        {"write-coil", "ADDR 0|1", "write one coil (5); " + WriteHelp, cmClient, WriteCoil, true}),
    RegisterCommand({"write-register", "ADDR VALUE", "write one register (6); " + WriteHelp,
                     cmClient, WriteRegister, true}),
    RegisterCommand({"write-coils", "START BIT...", "write coils from START (15); " + WriteHelp,
                     cmClient, WriteCoils, true}),
    RegisterCommand({"write-registers", "START VALUE...",
                     "write registers from START (16); " + WriteHelp, cmClient, WriteRegisters,
                     true}),
    RegisterCommand({"mask-write-register", "ADDR AND OR",
                     "set a register to (value AND and) OR (or AND NOT and) (22); " + WriteHelp,
                     cmClient, MaskWriteRegister, true}),
    RegisterCommand(
        {"read-write-registers", "READSTART READCOUNT WRITESTART VALUE...",
         "write registers from WRITESTART, then read READCOUNT from READSTART (23); " + ReadHelp,
         cmClient, ReadWriteRegisters}),
};

} // namespace
} // namespace modbus_serial
