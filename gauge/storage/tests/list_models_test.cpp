// The models behind the test-list grid and the data grid.
#include "storage/measurement_list_model.h"
#include "storage/sample_table_model.h"
#include "storage_fixture.h"
#include "testing/programs.h"

namespace gauge::testing {
namespace {

using ListModelTest = StorageTest;

TEST_F(ListModelTest, ShowsElevenTitledColumnsInTheOrderOfSaving) {
    storage::MeasurementDatabase& db = Open();
    // SID 5 is saved before SID 2, one sample each, so the rows below show the order of saving
    // rather than the order of SID.
    SaveMeasurements({5, 2}, 1);
    storage::MeasurementListModel model(db);
    const QStringList titles = {"SID",  "Test name",  "Test num",      "Test time",
                                "Unit", "Down limit", "Up limit",      "Describe",
                                "Max",  "Min",        "Specifications"};
    ASSERT_EQ(model.columnCount(), titles.size());
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(model.headerData(i, Qt::Horizontal).toString(), titles[i]);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.SidAt(0), 5);
    EXPECT_EQ(model.SidAt(1), 2);
    // Past the last row, SidAt gives no value instead of a SID.
    EXPECT_FALSE(model.SidAt(2).has_value());
    // MadeUpHeader gives every test LowerLimit 4.25 and UpperLimit 6.5.
    EXPECT_EQ(model.data(model.index(1, 5)).toDouble(), 4.25); // Down limit
    EXPECT_EQ(model.data(model.index(1, 6)).toDouble(), 6.5);  // Up limit
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // A test without samples shows no Max and Min.
    storage::MeasurementHeader empty = MadeUpHeader(9);
    // With both extremes cleared, the list row stores NULL in Max and Min.
    empty.Max = empty.Min = std::nullopt;
    db.Save({empty, {}});
    // The test saved as SID 9 becomes row 2, the third saved.
    model.Refresh();
    for (const int column : {8, 9})
        EXPECT_EQ(model.data(model.index(2, column)).toString(), QString()) << column;
    // Row 1 (SID 2) still shows MadeUpHeader's Max of 9.99.
    EXPECT_EQ(model.data(model.index(1, 8)).toString(), QStringLiteral("9.99"));
}

// The window enables the test-list buttons from rowCount, so it must be whole right after a
// refresh, however long the list (a query model fetches in batches of 256) and whoever changed
// the file.
TEST_F(ListModelTest, CountsEveryRowRightAfterARefresh) {
    storage::MeasurementDatabase& db = Open();
    storage::MeasurementListModel model(db);
    EXPECT_EQ(model.rowCount(), 0);
    // The sqlite3 program inserts SIDs 1 to 300 behind the database object's back. That is more
    // than one 256-row batch, so a model that counted only its first fetch would report 256.
    Sqlite3(Path(), QStringLiteral("WITH RECURSIVE n(SID) AS (SELECT 1 UNION ALL SELECT SID + 1 "
                                   "FROM n WHERE SID < 300) INSERT INTO 测试列表 (SID) "
                                   "SELECT SID FROM n;"));
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 300);
    EXPECT_EQ(model.SidAt(299), 300);
    db.Delete(300);
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 299);
    // The list is emptied by an outside program, and Refresh has to notice that too.
    Sqlite3(Path(), QStringLiteral("DELETE FROM 测试列表;"));
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ListModelTest, DataGridShowsItsColumnsRightAligned) {
    storage::MeasurementDatabase& db = Open();
    // One test, SID 1, with three samples taken at 0, 0.2 and 0.4 s.
    SaveMeasurements({1}, 3);
    storage::SampleTableModel model(db);
    model.ApplyFilter(1);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("PID"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Test time"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Test data"));
    ASSERT_EQ(model.rowCount(), 3);
    // Row 2's time is 0.2 × 2, kept as a float and shown as "0.4".
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("0.4"));
    EXPECT_EQ(model.data(model.index(2, 2), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
}

} // namespace
} // namespace gauge::testing
