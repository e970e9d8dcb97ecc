// The client's diagnostics, identification, file record and custom commands (function codes
// 7, 8, 17, 20, 21 and any other).
#include "client_request.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_file_record.h"
#include "quelnet/modbus_transaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <strings.h>

namespace modbus_serial {
namespace {

using namespace quelnet;

// Indexed by TDiagnosticAction: its name without the "da" prefix.
constexpr std::array<const char*, 15> ActionNames = {
    "ReturnQueryData",
    "RestartCommsOption",
    "RestartCommsOptionAndClearEventLog",
    "ReturnDiagnosticRegister",
    "ForceListenOnlyMode",
    "ClearCountersAndDiagnosticRegister",
    "ReturnBusMessageCount",
    "ReturnBusCommErrorCount",
    "ReturnBusExceptionErrorCount",
    "ReturnServerMessageCount",
    "ReturnServerNoReplyCount",
    "ReturnServerNegativeAcknowledgeCount",
    "ReturnServerBusyCount",
    "ReturnBusCharacterOverrunCount",
    "ClearOverrunCounterAndFlag",
};

// Text starting with a digit is taken as a number from 0 to 14, the table's last index; any other
// text is matched against the names ignoring case, so "returnquerydata" gives the same action as
// "ReturnQueryData".
TDiagnosticAction ParseAction(const std::string& text) {
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        return static_cast<TDiagnosticAction>(
            ParseNumber(text, 0, ActionNames.size() - 1, "ACTION"));
    }
    const auto found = std::find_if(ActionNames.begin(), ActionNames.end(), [&](const char* name) {
        return strcasecmp(name, text.c_str()) == 0;
    });
    // The error lists every name in table order, so the user sees which index each one has.
    if (found == ActionNames.end()) {
        std::string names;
        for (const char* name : ActionNames) {
            names += std::string(names.empty() ? "" : ", ") + name;
        }
        throw UsageError{"unknown diagnostic action '" + Printable(text) + "'; one of " + names +
                         ", or its number from 0"};
    }
    // The position in the table is the enum value, which holds because ActionNames follows
    // TDiagnosticAction's order: "ReturnBusMessageCount" at index 6 gives action 6.
    return static_cast<TDiagnosticAction>(found - ActionNames.begin());
}

// Empty parts are kept and at least one part is always returned: "1::3" gives "1", an empty part
// and "3", and "1:2:3:4" gives four parts, which ParseRecords refuses.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1) {
        parts.push_back(text.substr(from, at - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

// FILE:START:COUNT to read, or FILE:START:VALUE[,VALUE...] to write.
TModbusFileRecordList ParseRecords(const Invocation& invocation, bool write) {
    TModbusFileRecordList records;
    for (const std::string& arg : invocation.args) {
        // Each argument must split into exactly three parts on ':'; in the write form the commas
        // stay inside the third part.
        const std::vector<std::string> parts = Split(arg, ':');
        if (parts.size() != 3) {
            throw UsageError{"'" + Printable(arg) + "' is not " +
                             (write ? "FILE:START:VALUE[,VALUE...]" : "FILE:START:COUNT")};
        }
        const auto file = static_cast<std::uint16_t>(ParseNumber(parts[0], 0, 0xFFFF, "FILE"));
        const auto start = static_cast<std::uint16_t>(ParseNumber(parts[1], 0, 0xFFFF, "START"));
        // Writing: "3:10:1,2,3" puts 1, 2 and 3 into file 3 from register 10. Reading: "3:10:4"
        // asks for the four registers 10 to 13 of file 3.
        if (write) {
            TRegValues values;
            for (const std::string& value : Split(parts[2], ',')) {
                values.push_back(
                    static_cast<std::uint16_t>(ParseNumber(value, 0, 0xFFFF, "VALUE")));
            }
            records.Add(file, start, values);
        } else {
            // The count is range-checked to 0 to 0xFFFF and passed as std::int32_t, so the cast
            // keeps its value.
            records.Add(file, start,
                        static_cast<std::int32_t>(ParseNumber(parts[2], 0, 0xFFFF, "COUNT")));
        }
    }
    return records;
}

// Whitespace is skipped anywhere, even between the two digits of one byte, so "01 0A", "010A" and
// "0 10A" all give 01 0A. Any other character fails, and an odd digit count fails before
// conversion, so std::stoul only ever sees two valid hex digits.
TFrameData ParseHexBytes(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            throw UsageError{"HEXBYTES takes hex digits, not '" + Printable(text) + "'"};
        }
    }
    if (digits.size() % 2 != 0) {
        throw UsageError{"HEXBYTES needs two hex digits per byte: '" + Printable(text) + "'"};
    }
    TFrameData bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// Takes no arguments; status entries are printed with indexes counting from 0.
int ReadExceptionStatus(Invocation& invocation) {
    NeedArguments(invocation, 0);
    ClientRequest request(invocation);
    TExceptionStatusValues status;
    request.Client().OnExceptionStatusRead = [&](TModbusClient&, const TTransactionInfo&,
                                                 const TExceptionStatusValues& values) {
        status = values;
    };
    return request.Run([&] { return request.Client().ReadExceptionStatus(); },
                       [&] { PrintItems(0, status); });
}

// The printed name comes from the same table that ParseAction searches, so a number given on the
// command line is echoed back as its name.
int Diagnostics(Invocation& invocation) {
    NeedArguments(invocation, 1);
    const TDiagnosticAction action = ParseAction(invocation.args[0]);
    ClientRequest request(invocation);
    std::uint16_t result = 0;
    request.Client().OnDiagnostics = [&](TModbusClient&, const TTransactionInfo&, TDiagnosticAction,
                                         std::uint16_t value) { result = value; };
    return request.Run([&] { return request.Client().Diagnostics(action); },
                       [&] { std::printf("%s %u\n", ActionNames[action], unsigned{result}); });
}

// The hex line shows every byte; the text line replaces each byte that std::isprint rejects with
// '.', so both lines have one entry per byte.
int ReportServerID(Invocation& invocation) {
    NeedArguments(invocation, 0);
    ClientRequest request(invocation);
    TServerIdentificationData data;
    request.Client().OnServerIdentificationReport =
        [&](TModbusClient&, const TTransactionInfo&, std::int32_t,
            const TServerIdentificationData& report) { data = report; };
    return request.Run([&] { return request.Client().ReportServerID(); },
                       [&] {
                           std::string text;
                           for (const std::uint8_t byte : data) {
                               text += std::isprint(byte) ? static_cast<char>(byte) : '.';
                           }
                           std::printf("count %zu\nhex %s\ntext %s\n", data.size(),
                                       HexBytes(data.data(), data.size()).c_str(), text.c_str());
                       });
}

// Register addresses count from each record's start: file 3 from register 10 with two registers
// prints "3:10 v" and "3:11 v".
void PrintRecords(const TModbusFileRecordList& records) {
    for (int i = 0; i < records.Count(); ++i) {
        const TModbusFileRecord& record = records.Items(i);
        for (std::int32_t j = 0; j < record.RegCount(); ++j) {
            std::printf("%u:%u %u\n", unsigned{record.FileID()},
                        static_cast<unsigned>(record.StartReg() + j),
                        unsigned{record.GetRegValue(j)});
        }
    }
}

// The handler clears `read` first and then copies each record into it, so only the most recent
// report is printed, from storage that outlives the event.
int ReadFileRecord(Invocation& invocation) {
    NeedArguments(invocation, 1, true);
    const TModbusFileRecordList records = ParseRecords(invocation, false);
    ClientRequest request(invocation);
    TModbusFileRecordList read;
    request.Client().OnFileRecordRead = [&](TModbusClient&, const TTransactionInfo&,
                                            const TModbusFileRecordList& list) {
        read.Clear();
        for (int i = 0; i < list.Count(); ++i) {
            const TModbusFileRecord& r = list.Items(i);
            read.Add(r.FileID(), r.StartReg(), r.RegValues());
        }
    };
    return request.Run([&] { return request.Client().ReadFileRecord(records); },
                       [&] { PrintRecords(read); });
}

// Each argument is one record in the FILE:START:VALUE[,VALUE...] form; the records go out in a
// single request.
int WriteFileRecord(Invocation& invocation) {
    NeedArguments(invocation, 1, true);
    const TModbusFileRecordList records = ParseRecords(invocation, true);
    ClientRequest request(invocation);
    return request.Run([&] { return request.Client().WriteFileRecord(records); },
                       [] { std::printf("ok\n"); });
}

// --promiscuous may stand anywhere among the arguments. The remaining words must be FUNCTION and
// at most one HEXBYTES, so bytes separated by spaces have to arrive as a single argument.
int Custom(Invocation& invocation) {
    std::vector<std::string> args;
    bool promiscuous = false;
    for (const std::string& arg : invocation.args) {
        if (arg == "--promiscuous") {
            promiscuous = true;
        } else {
            args.push_back(arg);
        }
    }
    if (args.empty() || args.size() > 2) {
        throw UsageError{"custom takes FUNCTION [HEXBYTES] [--promiscuous]"};
    }
    const auto function = static_cast<std::uint8_t>(ParseNumber(args[0], 0, 0xFF, "FUNCTION"));
    const TFrameData data = args.size() > 1 ? ParseHexBytes(args[1]) : TFrameData{};
    ClientRequest request(invocation);
    // The error check size is read once, before the request, and trimmed from the end of the reply
    // frame. With a size of 2, an 8-byte reply prints its first 6 bytes; std::max keeps a frame
    // shorter than the check from giving a negative length.
    const int checkSize = invocation.connection.ErrorCheckSize();
    TFrameData reply;
    request.Client().OnCustomTransactionComplete = [&](TModbusClient&, TModbusTransaction& t,
                                                       std::uint8_t) {
        const TModbusBuffer& frame = t.ReplyBuffer();
        reply.assign(frame.StartPtr(), frame.StartPtr() + std::max(frame.Size() - checkSize, 0));
    };
    // custom = true makes Run wait for a reply even at address 0 instead of finishing once the
    // frame has been sent.
    return request.Run(
        [&] { return request.Client().InitCustomTransaction(function, data, promiscuous); },
        [&] { std::printf("%s\n", HexBytes(reply.data(), reply.size()).c_str()); }, true);
}

// None of these entries sets the broadcast flag, so each keeps the default false.
const bool registered[] = {
    RegisterCommand({"read-exception-status", "",
                     "read exception status (7); prints one line per output: INDEX 0|1", cmClient,
                     ReadExceptionStatus}),
    RegisterCommand({"diagnostics", "ACTION",
                     "serial line diagnostics (8); ACTION is an action's name (ReturnQueryData, "
                     "ReturnBusMessageCount, ...) or its number from 0 to 14; prints the action's "
                     "name and its result (0 for actions the server echoes)",
                     cmClient, Diagnostics}),
    RegisterCommand({"report-server-id", "",
                     "report server ID (17); prints \"count N\", \"hex\" with the bytes and "
                     "\"text\" with the printable ones",
                     cmClient, ReportServerID}),
    RegisterCommand({"read-file-record", "FILE:START:COUNT...",
                     "read file records (20); prints one line per register: FILE:REGISTER VALUE",
                     cmClient, ReadFileRecord}),
    RegisterCommand({"write-file-record", "FILE:START:VALUE[,VALUE...]...",
                     "write file records (21); prints ok once the server has confirmed the write",
                     cmClient, WriteFileRecord}),
    RegisterCommand({"custom", "FUNCTION [HEXBYTES] [--promiscuous]",
                     "send any function code with the data bytes given in hex; waits for a reply "
                     "also at address 0, from any server with --promiscuous; prints the reply "
                     "from its address byte to its last data byte in hex",
                     cmClient, Custom}),
};

} // namespace
} // namespace modbus_serial
