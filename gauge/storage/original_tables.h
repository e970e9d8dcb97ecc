#pragma once
// The two tables the test database has always had (测试列表 and 测试数据) and their columns,
// and bringing a file up to them when it is opened: a new file gets them; a file of another
// program is refused and left byte for byte as it was; a test database that lacks one of their
// columns or tables is completed, after a backup copy beside it.

#include <QSqlDatabase>
#include <QString>

namespace gauge::storage {

inline constexpr char MeasurementListTable[] = "测试列表";
inline constexpr char SampleTableName[] = "测试数据";

// Raises DatabaseError, naming the file and the cause in plain words, when the file is no
// test database, is in use by another program, or lacks something that cannot be added.
void PrepareOriginalTables(const QSqlDatabase& db, const QString& path);

// The name of a backup copy of `path` made now: "db.mdb.bak-YYYYMMDD-HHMMSS".
QString BackupPath(const QString& path);

} // namespace gauge::storage
