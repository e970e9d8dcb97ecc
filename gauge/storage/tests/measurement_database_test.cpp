// Saving, reading, filtering and deleting tests, each result read back by Python's sqlite3.
#include "storage/sample_table_model.h"
#include "storage_fixture.h"
#include "testing/programs.h"

#include <functional>

namespace gauge::testing {
namespace {

using SavingTest = StorageTest;

TEST_F(SavingTest, WritesTheListRowAndEverySampleInOrder) {
    storage::MeasurementDatabase& db = Open();
    // A new file holds no test yet, so there is no last SID.
    EXPECT_FALSE(db.LastSid().has_value());
    const float times[] = {0.0f, 0.2f, 0.4f};
    const QString readings[] = {QStringLiteral("5.000"), QStringLiteral("-7.000"),
                                QStringLiteral("3.000")};
    db.Save({MadeUpHeader(1), {times, readings}});
    EXPECT_EQ(db.LastSid(), 1);
    EXPECT_EQ(db.SampleCount(1), 3);

    // Python joins each column of the list row with '|'. The header field that MadeUpHeader leaves
    // unset reads back as None, and Min -10 comes back as the real number -10.0.
    EXPECT_EQ(
        PythonSqlite(Path(), QStringLiteral("for r in db.execute('SELECT * FROM 测试列表'): "
                                            "print(*r, sep='|')")),
        QStringLiteral("1|Spring 1|B-1|12 Dec 2026 20:28:50|N|6.5|4.25|描述 1|9.99|-10.0|None"));
    // typeof shows that SID is stored as an integer; PIDs count up from 1 in the order of
    // insertion, and the readings come back as the text they were saved as.
    EXPECT_EQ(PythonSqlite(Path(), QStringLiteral("for r in db.execute('SELECT typeof(SID), PID, "
                                                  "测试时间, 测试数据 FROM 测试数据 WHERE SID=1 "
                                                  "ORDER BY rowid'): print(*r)")),
              QStringLiteral("integer 1 0.0 5.000\ninteger 2 0.2 -7.000\ninteger 3 0.4 3.000"));

    std::vector<storage::SampleRow> rows;
    // Returning true asks for the next row, so all three are visited.
    db.ForEachSample(1, [&](const storage::SampleRow& row) {
        rows.push_back(row);
        return true;
    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].PID, 3);
    EXPECT_EQ(rows[2].Time, QStringLiteral("0.4"));
    EXPECT_EQ(rows[2].Reading, QStringLiteral("3.000"));
    const auto header = db.ReadHeader(1);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->Description, QStringLiteral("描述 1"));
    EXPECT_EQ(header->Min, -10.0);
}

// Without samples a test has no extremes: its list row holds NULL there, read back as none.
TEST_F(SavingTest, ATestWithoutSamplesWritesItsListRowOnly) {
    storage::MeasurementDatabase& db = Open();
    storage::MeasurementHeader header = MadeUpHeader(4);
    header.Max = header.Min = std::nullopt;
    // An empty sample set writes the list row alone.
    db.Save({header, {}});
    EXPECT_EQ(PythonSqlite(Path(), QStringLiteral("print(*db.execute('SELECT count(*), 最大值, "
                                                  "最小值 FROM 测试列表 WHERE SID=4').fetchone(), "
                                                  "db.execute('SELECT count(*) FROM 测试数据')"
                                                  ".fetchone()[0])")),
              QStringLiteral("1 None None 0"));
    const auto read = db.ReadHeader(4);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Max.has_value());
    EXPECT_FALSE(read->Min.has_value());
}

// Each save keeps the test's counts in a record of ours, under an id never given again; a
// delete takes the test's record with it.
TEST_F(SavingTest, KeepsTheCountsOfEachTestInOurOwnRecord) {
    storage::MeasurementDatabase& db = Open();
    // The third part of the save holds the counts that land in missed_polls and
    // unreadable_readings: 25 and 0 here.
    db.Save({MadeUpHeader(1), MadeUpSamples(3).View(), {25, 0}});
    db.Save({MadeUpHeader(2), MadeUpSamples(3).View(), {0, 10}});
    db.Delete(2);
    // SID 2 is saved again after its delete. Its new record gets id 3, not 2, so the expected
    // output skips id 2.
    db.Save({MadeUpHeader(2), {}, {1, 2}});
    EXPECT_EQ(PythonSqlite(Path(), QStringLiteral("print(*db.execute('SELECT record_id, sid, "
                                                  "missed_polls, unreadable_readings FROM "
                                                  "gauge_measurement ORDER BY record_id')"
                                                  ".fetchall())")),
              QStringLiteral("(1, 1, 25, 0) (3, 2, 1, 2)"));
}

// Each saved test says where it came from, and every save, recovery and deletion leaves one
// audit row; a deleted test's header stays in the trail.
TEST_F(SavingTest, KeepsEachTestsOriginAndAnAuditTrail) {
    storage::MeasurementDatabase& db = Open();
    // Every audit row written from here on carries this station and operator.
    db.SetActor({QStringLiteral("bench-2"), QStringLiteral("R. Keller")});
    storage::MeasurementOrigin origin;
    origin.GaugeModel = QStringLiteral("HP-50");
    origin.GaugeUnit = QStringLiteral("N");
    origin.Gravity = QStringLiteral("9.807");
    origin.Station = QStringLiteral("bench-2");
    origin.Operator = QStringLiteral("R. Keller");
    origin.Program = QStringLiteral("Push-pull tester 1.1.0");
    // An offset of 3600 s reads back as "+01:00", and the 125 ms are kept in the stored text.
    origin.StartedAt = QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0, 125), Qt::OffsetFromUTC, 3600);
    // 90 s later gives 08:01:30.125.
    origin.EndedAt = origin.StartedAt.addSecs(90);
    db.Save({MadeUpHeader(1), MadeUpSamples(3).View(), {}, origin});
    storage::MeasurementOrigin recovered = origin;
    recovered.Recovered = true;
    // With Recovered set, the audit action is "recover" instead of "save".
    db.Save({MadeUpHeader(2), MadeUpSamples(2).View(), {}, recovered});
    db.Delete(1);

    // Only SID 2's record remains, because Delete(1) removed record 1; Recovered is stored as 1.
    EXPECT_EQ(PythonSqlite(Path(), QStringLiteral(
                                       "for r in db.execute('SELECT sid, gauge_model, gauge_unit, "
                                       "gravity, station, operator, program, started_at, ended_at, "
                                       "recovered FROM gauge_measurement ORDER BY record_id'): "
                                       "print(*r)")),
              QStringLiteral("2 HP-50 N 9.807 bench-2 R. Keller Push-pull tester 1.1.0 "
                             "2026-12-13T08:00:00.125+01:00 2026-12-13T08:01:30.125+01:00 1"));
    // The LIKE prints 1 when `at` has the shape date T time with milliseconds. The delete row
    // still holds deleted SID 1's name, unit, max and sample count.
    EXPECT_EQ(PythonSqlite(Path(),
                           QStringLiteral("for r in db.execute('SELECT action, station, operator, "
                                          "record_id, sid, name, unit, max, samples, at LIKE "
                                          "\"____-__-__T__:__:__.___%\" FROM gauge_audit ORDER BY "
                                          "audit_id'): print(*r)")),
              QStringLiteral("save bench-2 R. Keller 1 1 Spring 1 N 9.99 3 1\n"
                             "recover bench-2 R. Keller 2 2 Spring 2 N 9.99 2 1\n"
                             "delete bench-2 R. Keller 1 1 Spring 1 N 9.99 3 1"));
    const auto stored = db.ReadRecord(2);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Origin, recovered);
    EXPECT_FALSE(db.ReadRecord(1).has_value());
}

// PID numbers every sample: past 65,535 nothing wraps, nothing is dropped, the order holds.
TEST_F(SavingTest, KeepsEverySampleOfALongTest) {
    storage::MeasurementDatabase& db = Open();
    // 70,000 samples run past 65,535, the largest value of 16 bits.
    const qsizetype count = 70'000;
    const MadeUpSamples samples(count);
    db.Save({MadeUpHeader(1), samples.View()});
    // rows[65534] is PID 65535 at 0.2 × 65534 = 13106.8 s; rows[65535] is PID 65536 at 13107.0 s;
    // the last is PID 70000 at 0.2 × 69999 = 13999.8 s. Their readings follow (k % 2000 − 1000) /
    // 100.
    EXPECT_EQ(PythonSqlite(
                  Path(),
                  QStringLiteral(
                      "rows = db.execute('SELECT PID, 测试时间, 测试数据 FROM 测试数据 WHERE SID=1 "
                      "ORDER BY rowid').fetchall()\n"
                      "print(len(rows), all(r[0] == i + 1 for i, r in enumerate(rows)))\n"
                      "print(*rows[65534], *rows[65535], *rows[-1])")),
              QStringLiteral("70000 True\n65535 13106.8 %1 65536 13107.0 %2 70000 13999.8 %3")
                  .arg(samples.Readings[65534], samples.Readings[65535], samples.Readings[69999]));
}

// The progress reports come every few thousand samples, from the first to the last.
TEST_F(SavingTest, ReportsProgressAllTheWay) {
    storage::MeasurementDatabase& db = Open();
    const qsizetype count = 10'000;
    std::vector<qint64> reports;
    db.Save({MadeUpHeader(1), MadeUpSamples(count).View()}, [&](qint64 written, qint64 total) {
        EXPECT_EQ(total, count);
        reports.push_back(written);
    });
    ASSERT_GE(reports.size(), 3u);
    // The first report comes before any sample is written and the last one once all are written;
    // with 10,000 samples and steps of at most 4096, there are at least three reports.
    EXPECT_EQ(reports.front(), 0);
    EXPECT_EQ(reports.back(), count);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GT(reports[i], reports[i - 1]);
        EXPECT_LE(reports[i] - reports[i - 1], 4096);
    }
}

// Every way a save can fail half-way leaves the file as it was, and the next save works.
TEST_F(SavingTest, AFailedSaveLeavesTheFileAsItWas) {
    // `arrange` changes the file after the first save, `progress` goes to the second save, and
    // `message` must appear in its error.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> arrange;
        storage::SaveProgress progress;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a row refused half-way",
         [](const QString& path) {
             // The trigger aborts at test 2's 500th sample, after 499 of its rows were already
             // inserted, so those must be rolled back.
             Sqlite3(path, QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON 测试数据 WHEN "
                                          "NEW.PID = 500 BEGIN SELECT RAISE(ABORT, 'disk full'); "
                                          "END;"));
         },
         {},
         "disk full"},
        {"the window giving up at the last report",
         {},
         [](qint64 written, qint64 total) {
             // Throwing on the final report comes after every sample is written, yet the whole
             // save must still be undone.
             if (written == total)
                 throw storage::DatabaseError("cancelled");
         },
         "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("db.mdb"));
        // Each case gets its own file, so the first case's trigger cannot reach the second.
        storage::MeasurementDatabase db(path, QLocale(QLocale::C));
        const MadeUpSamples samples(1000);
        db.Save({MadeUpHeader(1), samples.View()});
        if (c.arrange)
            c.arrange(path);
        // The dump prints the count and the largest SID of each table; before the failed save it
        // is "1 1\n1000 1".
        const QString dump = "for r in db.execute('SELECT count(*), max(SID) FROM 测试列表 UNION "
                             "ALL SELECT count(*), max(SID) FROM 测试数据'): print(*r)";
        const QString before = PythonSqlite(path, dump);

        {
            // A data grid showing the first test keeps its query open over the failed save.
            storage::SampleTableModel grid(db);
            grid.ApplyFilter(1);
            try {
                db.Save({MadeUpHeader(2), samples.View()}, c.progress);
                ADD_FAILURE() << "the save went through";
            } catch (const storage::DatabaseError& error) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(PythonSqlite(path, dump), before);
            EXPECT_EQ(db.LastSid(), 1);
            // The grid fetched its first 256 rows of test 1 before the save failed, and it still
            // holds them.
            EXPECT_EQ(grid.rowCount(), 256); // the grid reads on from where it was
            while (grid.canFetchMore())
                grid.fetchMore();
            EXPECT_EQ(grid.rowCount(), 1000);
        }

        // IF EXISTS covers the case that never created the trigger.
        Sqlite3(path, QStringLiteral("DROP TRIGGER IF EXISTS t;"));
        db.Save({MadeUpHeader(2), samples.View()});
        // After this save there are two list rows and 2000 samples, with 2 as the largest SID in
        // each table.
        EXPECT_EQ(PythonSqlite(path, dump), QStringLiteral("2 2\n2000 2"));
    }
}

using FilterTest = StorageTest;

// "SID=12" selects test 12 and never 112 or 120, whoever reads with it.
TEST_F(FilterTest, SelectsExactlyOneTest) {
    storage::MeasurementDatabase& db = Open();
    // 112 and 120 share digits with 12, and 121 is saved with a different count (7) so its samples
    // can be told apart.
    SaveMeasurements({1, 12, 112, 120}, 5);
    db.Save({MadeUpHeader(121), MadeUpSamples(7).View()});
    EXPECT_EQ(storage::MeasurementDatabase::FilterOf(12), QStringLiteral("SID=12"));

    // FilterOf's text is used as it is in Python's WHERE; a count of 5 with min and max both 12
    // shows that only test 12 matched.
    EXPECT_EQ(PythonSqlite(Path(), QStringLiteral("print(*db.execute('SELECT count(*), min(SID), "
                                                  "max(SID) FROM 测试数据 WHERE ") +
                                       storage::MeasurementDatabase::FilterOf(12) +
                                       QStringLiteral("').fetchone())")),
              QStringLiteral("5 12 12"));
    EXPECT_EQ(db.SampleCount(12), 5);
    EXPECT_EQ(db.SampleCount(121), 7);
    qint64 visited = 0;
    // The callback returns false on the third row (++visited makes it 3, and 3 < 3 fails), so the
    // walk stops at 3 of the 5 samples.
    db.ForEachSample(12, [&](const storage::SampleRow&) { return ++visited < 3; });
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(db.ReadHeader(12)->Name, QStringLiteral("Spring 12"));
    // No test 13 was saved, so there is no header.
    EXPECT_FALSE(db.ReadHeader(13).has_value());

    storage::SampleTableModel grid(db);
    grid.ApplyFilter(121);
    EXPECT_EQ(grid.rowCount(), 7);
    // Row 6, column 0 is PID 7, the last of test 121's seven samples.
    EXPECT_EQ(grid.data(grid.index(6, 0)).toLongLong(), 7);
    grid.Clear();
    EXPECT_EQ(grid.rowCount(), 0);
}

using DeletingTest = StorageTest;

TEST_F(DeletingTest, RemovesTheSamplesThenTheListRow) {
    storage::MeasurementDatabase& db = Open();
    SaveMeasurements({1, 12, 120}, 4);
    // SID 3 has no samples and is listed after 120.
    db.Save({MadeUpHeader(3), {}});
    const QString dump = QStringLiteral(
        "print(*db.execute('SELECT SID FROM 测试列表 ORDER BY rowid').fetchall(), "
        "*db.execute('SELECT SID, count(*) FROM 测试数据 GROUP BY SID').fetchall())");

    db.Delete(12);
    // List rows come in rowid order (1, 120, 3); only test 12's four samples are gone.
    EXPECT_EQ(PythonSqlite(Path(), dump), QStringLiteral("(1,) (120,) (3,) (1, 4) (120, 4)"));
    db.Delete(3); // a test without samples
    EXPECT_EQ(PythonSqlite(Path(), dump), QStringLiteral("(1,) (120,) (1, 4) (120, 4)"));
    db.Delete(1);
    db.Delete(120); // the only test left
    // Both queries come back empty, so nothing is printed at all.
    EXPECT_EQ(PythonSqlite(Path(), dump), QString());
    EXPECT_FALSE(db.LastSid().has_value());
}

// The SID the next test builds on is the last listed one, not the largest; deleting the last
// test makes its SID the next one's again.
TEST_F(DeletingTest, TheLastListedSidFollowsSavesAndDeletions) {
    storage::MeasurementDatabase& db = Open();
    // 7 is saved before 3, so the last listed SID is 3 even though 7 is larger.
    SaveMeasurements({7, 3}, 1);
    EXPECT_EQ(db.LastSid(), 3);
    SaveMeasurements({4}, 1);
    EXPECT_EQ(db.LastSid(), 4);
    db.Delete(4);
    // Deleting SID 4, the last listed test, makes 3 the last again.
    EXPECT_EQ(db.LastSid(), 3);
}

} // namespace
} // namespace gauge::testing
