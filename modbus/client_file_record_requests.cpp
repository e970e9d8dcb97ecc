// The client's file record requests (function codes 20 and 21): their checks and request data,
// and on completion their reply checks and events with a record list rebuilt from the query.
#include "client_reply.h"
#include "modbus_requests.h"
#include "quelnet/modbus_client.h"
#include "quelnet/modbus_connection.h"
#include "quelnet/modbus_file_record.h"

#include <cstring>

namespace quelnet {
namespace {

// The only reference type Modbus defines for file records.
constexpr std::uint8_t ReferenceType = 6;
// Reference type, file number, record number and record length.
constexpr int GroupHeaderSize = 7;
// The function code and the byte count in front of the groups.
constexpr int RequestOverhead = 2;

// Bytes of a read reply's groups: per record a length byte, the reference type and the values.
int ReadReplyDataSize(const TModbusFileRecordList& list) {
    int size = 0;
    for (int i = 0; i < list.Count(); ++i) {
        size += 2 * list.Items(i).RegCount() + 2;
    }
    return size;
}

// Bytes of a write request's groups: per record its header and its values.
int WriteRequestDataSize(const TModbusFileRecordList& list) {
    int size = 0;
    for (int i = 0; i < list.Count(); ++i) {
        size += GroupHeaderSize + 2 * list.Items(i).RegCount();
    }
    return size;
}

void PutGroupHeader(TModbusBuffer& query, const TModbusFileRecord& record) {
    query.PutByte(ReferenceType);
    query.PutWordHiLo(record.FileID());
    query.PutWordHiLo(record.StartReg());
    query.PutWordHiLo(static_cast<std::uint16_t>(record.RegCount()));
}

// Reads the groups of a request back into a new list; with values for a write request.
void TakeGroups(TModbusBuffer& query, TModbusFileRecordList& list, bool withValues) {
    const int dataSize = TakeByte(query);
    const int end = query.Position() + dataSize;
    while (query.Position() < end) {
        TakeByte(query);
        const std::uint16_t fileID = TakeWord(query);
        const std::uint16_t startReg = TakeWord(query);
        TModbusFileRecord& record = list.Add(fileID, startReg, TakeWord(query));
        if (withValues) {
            for (std::int32_t i = 0; i < record.RegCount(); ++i) {
                record.SetRegValue(i, TakeWord(query));
            }
        }
    }
}

bool SameFrame(const TModbusBuffer& a, const TModbusBuffer& b) {
    return a.Size() == b.Size() &&
           std::memcmp(a.StartPtr(), b.StartPtr(), static_cast<std::size_t>(a.Size())) == 0;
}

} // namespace

std::uint32_t TModbusClient::ReadFileRecord(const TModbusFileRecordList& fileRecList,
                                            void* userData) {
    CheckConnected();
    const int count = fileRecList.Count();
    if (count < 1 || RequestOverhead + GroupHeaderSize * count > MaxPduSize ||
        RequestOverhead + ReadReplyDataSize(fileRecList) > MaxPduSize) {
        throw EQuelnetError(msg::FileRecordListInvalid);
    }
    return IssueRequest(*FConnection, this, fnReadFileRecord, userData, [&](TModbusBuffer& query) {
        query.PutByte(static_cast<std::uint8_t>(GroupHeaderSize * count));
        for (int i = 0; i < count; ++i) {
            PutGroupHeader(query, fileRecList.Items(i));
        }
    });
}

std::uint32_t TModbusClient::WriteFileRecord(const TModbusFileRecordList& fileRecList,
                                             void* userData) {
    CheckConnected();
    const int count = fileRecList.Count();
    const int dataSize = WriteRequestDataSize(fileRecList);
    if (count < 1 || RequestOverhead + dataSize > MaxPduSize) {
        throw EQuelnetError(msg::FileRecordListInvalid);
    }
    return IssueRequest(*FConnection, this, fnWriteFileRecord, userData, [&](TModbusBuffer& query) {
        query.PutByte(static_cast<std::uint8_t>(dataSize));
        for (int i = 0; i < count; ++i) {
            const TModbusFileRecord& record = fileRecList.Items(i);
            PutGroupHeader(query, record);
            for (const std::uint16_t value : record.RegValues()) {
                query.PutWordHiLo(value);
            }
        }
    });
}

void TModbusClient::CompleteFileRecordRead(TModbusTransaction& transaction) {
    TModbusFileRecordList records;
    TakeGroups(QueryData(FConnection->Codec(), transaction), records, false);
    CheckReply(FConnection->Codec(), transaction, [&](TModbusBuffer& reply) {
        if (TakeByte(reply) != ReadReplyDataSize(records)) {
            return false;
        }
        for (int i = 0; i < records.Count(); ++i) {
            TModbusFileRecord& record = records.Items(i);
            if (TakeByte(reply) != 2 * record.RegCount() + 1 || TakeByte(reply) != ReferenceType) {
                return false;
            }
            for (std::int32_t j = 0; j < record.RegCount(); ++j) {
                record.SetRegValue(j, TakeWord(reply));
            }
        }
        return true;
    });
    DoFileRecordRead(transaction.Info, records);
}

void TModbusClient::CompleteFileRecordWrite(TModbusTransaction& transaction) {
    TModbusFileRecordList records;
    TakeGroups(QueryData(FConnection->Codec(), transaction), records, true);
    // The server answers a write with a copy of the request.
    if (transaction.Info.Reply == srNormalReply &&
        !SameFrame(transaction.QueryBuffer(), transaction.ReplyBuffer())) {
        transaction.Info.Reply = srUnmatchedReply;
    }
    DoFileRecordWrite(transaction.Info, records);
}

} // namespace quelnet
