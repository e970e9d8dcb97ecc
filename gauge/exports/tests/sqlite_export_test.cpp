// The database format read back by Python's sqlite3.
#include "export_test_support.h"

#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::Python;
using testing::StoredMeasurement;

TEST(SqliteExport, HoldsTheRowsInTheNamedTable) {
    ExportFixture fixture;
    StoredMeasurement test;
    test.Readings = {QStringLiteral("5.000"), QStringLiteral("OL 超载"), QStringLiteral("3.000")};
    fixture.Save(test);
    // The default name, and one that must be quoted.
    for (const QString& table : {QStringLiteral("EXPORT_TABLE"), QStringLiteral("my \"table\"")}) {
        ExportJob job = fixture.Job(ExportFormat::Sqlite, QStringLiteral("out.sqlite"));
        job.Settings.TableName = table;
        fixture.Export(1, job);
        // The script doubles each double quote in the table name before quoting it, so the quoted
        // name reaches the table the export made. The first printed line lists every table, so the
        // file must hold the named one alone.
        EXPECT_EQ(Python(QStringLiteral(R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(*[name for (name,) in db.execute("SELECT name FROM sqlite_master WHERE type='table'")])
q = sys.argv[2].replace('"', '""')
print(*[f'{c[1]}:{c[2]}' for c in db.execute(f'PRAGMA table_info("{q}")')])
for row in db.execute(f'SELECT PID, typeof(测试时间), 测试时间, typeof(测试数据), 测试数据 FROM "{q}"'):
    print(*row)
)"),
                         {job.Target, table}),
                  table + QStringLiteral("\n"
                                         "PID:INTEGER 测试时间:TEXT 测试数据:TEXT\n"
                                         "1 text 0.0 text 5.000\n"
                                         "2 text 0.2 text OL 超载\n"
                                         "3 text 0.4 text 3.000"));
    }
}

} // namespace
} // namespace gauge::exports
