#pragma once
// Reads and changes a database file with independent programs: Python's sqlite3 module and the
// sqlite3 program, so that a test never checks our writing with our own reading.

#include <QString>

namespace gauge::testing {

// Runs `code` under /usr/bin/python3 with `db` connected to the file; returns what it prints,
// trimmed. A failing script fails the test.
QString PythonSqlite(const QString& path, const QString& code);

// Runs `sql` with the sqlite3 program on the file; returns what it prints, trimmed.
QString Sqlite3(const QString& path, const QString& sql);

} // namespace gauge::testing
