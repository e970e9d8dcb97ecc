#pragma once
// Stored tests for the review's tests: whole tests written into a real "db.mdb" by the
// application's own save, and files written by Python's sqlite3.

#include "test_database.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gauge::testing {

// Saves test `SID` with these reading texts, 0.2 s apart unless `秒` gives each row's time.
void 保存读数(TestDatabase& 数据库, qint64 SID, double 上限, double 下限, const QStringList& 读数,
              const std::vector<float>& 秒 = {}, const QString& 单位 = QStringLiteral("N"));

// Runs Python code with `db` bound to an sqlite3 connection to `path`; fails the test unless
// the script exits 0.
void Python(const QString& path, const QString& code);

} // namespace gauge::testing
