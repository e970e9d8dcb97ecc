// The client's serial-line diagnostics and identification requests (function codes 7, 8 and
// 17) and custom transactions: their checks and request data, and on completion their reply
// checks and events.
#include "client_reply.h"
#include "modbus_requests.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"

#include <array>

namespace quelnet {
namespace {

// One row of the diagnostics table: the sub-function and data words a Diagnostics request sends,
// and whether CompleteDiagnostics must see the data word repeated or takes it as the result.
struct TDiagnosticRequest {
    std::uint16_t subFunction;
    std::uint16_t data;
    // Echo: the reply repeats the data word. Otherwise the reply's data word is the result.
    bool echo;
};

// Indexed by TDiagnosticAction.
constexpr std::array<TDiagnosticRequest, 15> DiagnosticRequests = {{
    {0x0000, 0xA537, true},
    {0x0001, 0x0000, true},
    {0x0001, 0xFF00, true},
    {0x0002, 0x0000, false},
    {0x0004, 0x0000, false},
    {0x000A, 0x0000, true},
    {0x000B, 0x0000, false},
    {0x000C, 0x0000, false},
    {0x000D, 0x0000, false},
    {0x000E, 0x0000, false},
    {0x000F, 0x0000, false},
    {0x0010, 0x0000, false},
    {0x0011, 0x0000, false},
    {0x0012, 0x0000, false},
    {0x0014, 0x0000, true},
}};

// With the restart sub-function, this data word is what lets ActionOfQuery tell
// daRestartCommsOptionAndClearEventLog from the plain restart.
constexpr std::uint16_t ClearEventLog = 0xFF00;

// The action a query asks for: the first with its sub-function, except that the restart with
// the event log cleared shares its sub-function with the plain restart.
TDiagnosticAction ActionOfQuery(std::uint16_t subFunction, std::uint16_t data) {
    // This case is checked before the loop because the loop stops at the first row with a matching
    // sub-function, so it would return the plain restart for both queries.
    if (subFunction == DiagnosticRequests[daRestartCommsOption].subFunction &&
        data == ClearEventLog) {
        return daRestartCommsOptionAndClearEventLog;
    }
    // Linear search in table order. The action is the index of the first row whose sub-function
    // matches. The query's data word is not used here.
    for (std::size_t action = 0; action < DiagnosticRequests.size(); ++action) {
        if (DiagnosticRequests[action].subFunction == subFunction) {
            return static_cast<TDiagnosticAction>(action);
        }
    }
    // The query is read before the reply, so an unknown sub-function throws out of
    // CompleteDiagnostics and no OnDiagnostics is raised.
    throw EQuelnetError(msg::DiagnosticNotRecognized);
}

// The eight outputs of a read exception status reply.
constexpr std::size_t ExceptionStatusCount = 8;

} // namespace

std::uint32_t TModbusClient::ReadExceptionStatus(void* userData) {
    CheckConnected();
    // The request has no fields, so the filler lambda writes nothing.
    return IssueRequest(*FConnection, this, fnReadExceptionStatus, userData, [](TModbusBuffer&) {});
}

std::uint32_t TModbusClient::Diagnostics(TDiagnosticAction action, void* userData) {
    CheckConnected();
    // Rejects an action past the table before IssueRequest is reached, so the indexing below stays
    // in range.
    if (action >= DiagnosticRequests.size()) {
        throw EQuelnetError(msg::DiagnosticNotRecognized);
    }
    // The lambda captures this reference, which points into a constant table and so stays valid
    // while the lambda runs.
    const TDiagnosticRequest& request = DiagnosticRequests[action];
    return IssueRequest(*FConnection, this, fnDiagnostics, userData, [&](TModbusBuffer& query) {
        // Sub-function first, then data, each high byte first. CompleteDiagnostics reads them back
        // from the query in this order.
        query.PutWordHiLo(request.subFunction);
        query.PutWordHiLo(request.data);
    });
}

std::uint32_t TModbusClient::ReportServerID(void* userData) {
    CheckConnected();
    return IssueRequest(*FConnection, this, fnReportServerID, userData, [](TModbusBuffer&) {});
}

std::uint32_t TModbusClient::InitCustomTransaction(std::uint8_t command, const TFrameData& data,
                                                   bool promiscuous, void* userData) {
    CheckConnected();
    // The one byte held back is for the function code, which shares the PDU with the caller's
    // data.
    if (data.size() > static_cast<std::size_t>(MaxPduSize - 1)) {
        throw EQuelnetError(msg::InvalidRequestDataSize, static_cast<std::int64_t>(data.size()));
    }
    std::unique_ptr<TModbusTransaction> transaction =
        NewRequest(*FConnection, this, command, userData);
    // Both flags travel with the transaction to completion. There, CompleteCustomTransaction reads
    // Promiscuous.
    transaction->Custom = true;
    transaction->Promiscuous = promiscuous;
    // The caller's bytes are copied as they are, with no layout checked.
    transaction->QueryBuffer().PutBlock(data.data(), static_cast<int>(data.size()));
    return EnqueueRequest(*FConnection, std::move(transaction), this);
}

void TModbusClient::CompleteExceptionStatusRead(TModbusTransaction& transaction) {
    // Eight false values to start. The event still receives eight outputs if CheckReply skips or
    // rejects the reply.
    TExceptionStatusValues statusValues(ExceptionStatusCount, false);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // The reply has no byte count to compare, so the check accepts whatever GetPackedBits
        // returns.
        statusValues = GetPackedBits(reply, ExceptionStatusCount);
        return true;
    });
    DoExceptionStatusRead(transaction.Info, statusValues);
}

void TModbusClient::CompleteDiagnostics(TModbusTransaction& transaction) {
    TModbusBuffer& query = QueryData(FConnection->Codec(), transaction);
    const std::uint16_t subFunction = TakeWord(query);
    const std::uint16_t data = TakeWord(query);
    // The action is recovered from the words that were sent, so the event reports the request as
    // issued.
    const TDiagnosticAction action = ActionOfQuery(subFunction, data);
    std::uint16_t result = 0;
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // A reply that names a different sub-function is unmatched, and result stays 0.
        if (TakeWord(reply) != subFunction) {
            return false;
        }
        const std::uint16_t word = TakeWord(reply);
        // For an echo row, a query that sent data D matches only a reply whose second word is D.
        // The result then stays 0.
        if (DiagnosticRequests[action].echo) {
            return word == data;
        }
        // The result is set only on the path that returns true, so an unmatched reply reports 0.
        result = word;
        return true;
    });
    DoDiagnostics(transaction.Info, action, result);
}

void TModbusClient::CompleteServerIdentificationReport(TModbusTransaction& transaction) {
    TServerIdentificationData data;
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        // The first byte is the count of identification bytes. A count larger than the reply makes
        // TakeByte run past Size, and CheckReply catches this and marks the reply unmatched.
        data.resize(TakeByte(reply));
        for (std::uint8_t& byte : data) {
            byte = TakeByte(reply);
        }
        return true;
    });
    // Only a complete report is handed over; the bytes carry no meaning of their own.
    if (transaction.Info.Reply != srNormalReply) {
        // Bytes read before such a failure would otherwise stay in data.
        data.clear();
    }
    // The count is data's size, so it is 0 whenever the reply was not normal.
    DoServerIdentificationReport(transaction.Info, static_cast<std::int32_t>(data.size()), data);
}

void TModbusClient::CompleteCustomTransaction(TModbusTransaction& transaction,
                                              std::uint8_t command) {
    // For outcomes ordered at or after srUnmatchedReply, Info takes the address carried in the
    // reply frame rather than the one the query was sent to.
    if (transaction.Promiscuous && transaction.Info.Reply >= srUnmatchedReply) {
        transaction.Info.Address = TModbusConnection::GetFrameAddress(transaction.ReplyBuffer());
    }
    DoCustomTransactionComplete(transaction, command);
}

} // namespace quelnet
