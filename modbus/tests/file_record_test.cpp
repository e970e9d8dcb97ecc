// File records and their lists, and the file record requests over a line.
#include "client_fixture.h"
#include "quelnet/quelnet_error.h"

#include <stdexcept>

namespace quelnet::test {
namespace {

// Start index plus count must stay within 10000 registers. 9990 + 10 = 10000 is accepted, while
// 9991 + 10 = 10001 is refused, and the error names the start index.
TEST(FileRecord, RangeStaysWithinTheFile) {
    EXPECT_EQ(TModbusFileRecord(1, 9990, 10).RegCount(), 10);
    EXPECT_EQ(ErrorOf([] { TModbusFileRecord(1, 9991, 10); }),
              "Starting register index is invalid (9991)");
    EXPECT_EQ(ErrorOf([] { TModbusFileRecord(1, 0, -1); }), "Register count is invalid (-1)");

    TModbusFileRecord record(2, 100, 3);
    record.SetRegValue(0, 11);
    record.SetRegValue(2, 33);
    // Shrinking the count drops trailing values, so the 33 at index 2 is lost. Growing adds zeros
    // and does not bring it back.
    record.SetRegCount(2);
    EXPECT_EQ(record.RegValues(), (TRegValues{11, 0}));
    record.SetRegCount(4);
    EXPECT_EQ(record.RegValues(), (TRegValues{11, 0, 0, 0})) << "new values are 0";
    // The check uses the current count of 4, so 9997 + 4 = 10001 is refused and 9996 + 4 = 10000
    // is accepted further down.
    EXPECT_EQ(ErrorOf([&] { record.SetStartReg(9997); }),
              "Starting register index is invalid (9997)");
    // Here the count alone exceeds the file, yet the error still names the start index.
    EXPECT_EQ(ErrorOf([&] { record.AdjustRange(0, 10001); }),
              "Starting register index is invalid (0)");
    EXPECT_EQ(record.StartReg(), 100) << "a refused range changes nothing";
    EXPECT_EQ(record.RegCount(), 4);
    record.SetStartReg(9996);
    EXPECT_EQ(record.StartReg(), 9996);
    record.SetFileID(9);
    EXPECT_EQ(record.FileID(), 9);
}

TEST(FileRecord, ValueIndexIsChecked) {
    TModbusFileRecord record(1, 0, 2);
    // Valid indices run from 0 to count - 1. Get and set refuse -1 and 2 with the same message.
    for (const int index : {-1, 2}) {
        const std::string error = "Register index is invalid (" + std::to_string(index) + ")";
        EXPECT_EQ(ErrorOf([&] { record.GetRegValue(index); }), error);
        EXPECT_EQ(ErrorOf([&] { record.SetRegValue(index, 1); }), error);
    }
    record.SetRegValue(1, 0xBEEF);
    EXPECT_EQ(record.GetRegValue(1), 0xBEEF);
}

TEST(FileRecordList, OwnsItsRecordsInOrder) {
    TModbusFileRecordList list;
    // Add returns a reference to the stored record. The form taking values sets the count from the
    // values, here 3.
    TModbusFileRecord& first = list.Add(1, 10, 2);
    list.Add(2, 20, {7, 8, 9});
    TModbusFileRecord& third = list.Add(3, 30, 1);
    EXPECT_EQ(Describe(list), "1:10[0 0] 2:20[7 8 9] 3:30[0]");
    // Index errors from Items and Delete raise std::out_of_range, not EQuelnetError, unlike a bad
    // register range in Add.
    EXPECT_THROW(list.Items(3), std::out_of_range);
    EXPECT_THROW(list.Items(-1), std::out_of_range);
    EXPECT_THROW(list.Add(4, 9999, 2), EQuelnetError);
    EXPECT_EQ(list.Count(), 3) << "a refused record is not appended";

    // Remove reports the index the record had, here 2, matched by address. Once the record is
    // gone, a second call returns -1.
    EXPECT_EQ(list.Remove(&third), 2);
    EXPECT_EQ(list.Remove(&third), -1);
    list.Delete(0);
    EXPECT_THROW(list.Delete(1), std::out_of_range);
    EXPECT_EQ(Describe(list), "2:20[7 8 9]");
    // The first record was deleted by index, so its address is no longer found.
    EXPECT_EQ(list.Remove(&first), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

class FileRecordRequests : public ScriptedClientTest {
protected:
    // Every test starts with the connection open and settled before any request is issued.
    void SetUp() override {
        ClientTest::SetUp();
        OpenAndSettle();
    }
};

// Records 4:1 (two registers) and 3:9 (one register); the list is gone once the request is
// issued.
void ReadTwoRecords(TModbusClient& c) {
    // The list is local, so ReadFileRecord must take what it needs before this function returns.
    TModbusFileRecordList list;
    list.Add(4, 1, 2);
    list.Add(3, 9, 1);
    c.ReadFileRecord(list);
}

void WriteOneRecord(TModbusClient& c) {
    TModbusFileRecordList list;
    list.Add(4, 7, {0x06AF, 0x04BE, 0x100D});
    c.WriteFileRecord(list);
}

TEST_F(FileRecordRequests, RecordsAreReadAndWrittenGroupByGroup) {
    const Bytes readQuery = {0x14, 0x0E, 0x06, 0x00, 0x04, 0x00, 0x01, 0x00,
                             0x02, 0x06, 0x00, 0x03, 0x00, 0x09, 0x00, 0x01};
    const Bytes writeQuery = {0x15, 0x0D, 0x06, 0x00, 0x04, 0x00, 0x07, 0x00,
                              0x03, 0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0D};
    Bytes otherValue = writeQuery;
    otherValue.back() = 0x0E;
    // Each case gives the request, the expected query bytes, the scripted reply, the reply status
    // and the record contents afterwards. In "wrong group length" the first group's values stay
    // and the second stays 0, so groups are stored one by one until one fails. A wrong total
    // length or a bad reference type in the first group leaves every value 0.
    const std::vector<RequestCase> cases = {
        {"read",
         ReadTwoRecords,
         readQuery,
         {0x14, 0x0A, 0x05, 0x06, 0x0D, 0xFE, 0x00, 0x20, 0x03, 0x06, 0x33, 0xCD},
         srNormalReply,
         "FileRecordRead 4:1[3582 32] 3:9[13261]"},
        {"wrong data length",
         ReadTwoRecords,
         readQuery,
         {0x14, 0x0B, 0x05, 0x06, 0x0D, 0xFE, 0x00, 0x20, 0x03, 0x06, 0x33, 0xCD},
         srUnmatchedReply,
         "FileRecordRead 4:1[0 0] 3:9[0]"},
        {"wrong group length",
         ReadTwoRecords,
         readQuery,
         {0x14, 0x0A, 0x05, 0x06, 0x0D, 0xFE, 0x00, 0x20, 0x04, 0x06, 0x33, 0xCD},
         srUnmatchedReply,
         "FileRecordRead 4:1[3582 32] 3:9[0]"},
        {"wrong reference type",
         ReadTwoRecords,
         readQuery,
         {0x14, 0x0A, 0x05, 0x07, 0x0D, 0xFE, 0x00, 0x20, 0x03, 0x06, 0x33, 0xCD},
         srUnmatchedReply,
         "FileRecordRead 4:1[0 0] 3:9[0]"},
        {"read cut short",
         ReadTwoRecords,
         readQuery,
         {0x14, 0x0A, 0x05, 0x06, 0x0D, 0xFE, 0x00, 0x20, 0x03, 0x06},
         srUnmatchedReply,
         "FileRecordRead 4:1[3582 32] 3:9[0]"},
        {"write", WriteOneRecord, writeQuery, writeQuery, srNormalReply,
         "FileRecordWrite 4:7[1711 1214 4109]"},
        {"write not echoed", WriteOneRecord, writeQuery, otherValue, srUnmatchedReply,
         "FileRecordWrite 4:7[1711 1214 4109]"},
    };
    RunCases(cases);
}

TEST_F(FileRecordRequests, ListsThatDoNotFitARequestAreRefused) {
    const std::string invalid = "File record list is empty or invalid";
    // Group i starts at register i of file 1, so each list has count groups of regCount registers.
    const auto records = [](int count, int regCount) {
        auto list = std::make_unique<TModbusFileRecordList>();
        for (int i = 0; i < count; ++i) {
            list->Add(1, static_cast<std::uint16_t>(i), regCount);
        }
        return list;
    };
    struct Case {
        const char* name;
        bool write;
        int count;
        int regCount;
        bool accepted;
    };
    // Read limits are 35 groups and a reply of 253 bytes, reached at 124 registers in one group.
    // Writes allow 122 registers in one group, a 253-byte request. An empty list is refused in
    // both directions.
    const std::vector<Case> cases = {
        {"read nothing", false, 0, 1, false},
        {"read 35 groups", false, 35, 1, true},
        {"read 36 groups", false, 36, 1, false},
        {"read a reply of 253 bytes", false, 1, 124, true},
        {"read a reply of 255 bytes", false, 1, 125, false},
        {"write nothing", true, 0, 1, false},
        {"write a request of 253 bytes", true, 1, 122, true},
        {"write a request of 255 bytes", true, 1, 123, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = records(c.count, c.regCount);
        const std::string error = ErrorOf(
            [&] { c.write ? modbus.WriteFileRecord(*list) : modbus.ReadFileRecord(*list); });
        EXPECT_EQ(error, c.accepted ? "" : invalid);
    }
    connection->Close(); // what was accepted never needs to go out
    Pump(Millis{50});
    OpenAndSettle();
    // Each group takes seven bytes in the query, as the byte count 0x0E for two groups in
    // readQuery shows. 35 groups give 245, and the frame is 1 + 2 + 245 + 2 = 250 bytes.
    const auto full = records(35, 1);
    const auto result = Exchange([&] { modbus.ReadFileRecord(*full); }, std::nullopt);
    ASSERT_GE(result.query.size(), 3u);
    EXPECT_EQ(result.query[2], 245) << "byte count of 35 groups";
    EXPECT_EQ(result.query.size(), 1u + 2 + 245 + 2);
}

} // namespace
} // namespace quelnet::test
