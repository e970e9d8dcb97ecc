#pragma once
// What went wrong with the test database, in the operator's words: "No space left on device",
// "the file was moved or deleted", "the file is in use by another program", rather than the
// driver's "Unable to fetch row".

#include <QSqlError>
#include <QString>

namespace gauge::storage {

// The cause of `error` on the SQLite file at `path`.
QString PlainCause(const QSqlError& error, const QString& path);

// Whether `error` is another program holding the file (SQLite's busy or locked).
bool IsBusy(const QSqlError& error);

} // namespace gauge::storage
