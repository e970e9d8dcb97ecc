/*
 * Turns a QSqlError from the SQLite driver into a sentence naming the file's absolute path. It
 * reads the native error code as a number and compares its low byte, so an extended code folds
 * into its primary one: 517 & 0xFF = 5, Busy. An absent file is checked before the code. A code
 * matching no case falls back on the database's own message.
 */
#include "plain_cause.h"

#include <QFileInfo>

namespace gauge::storage {
namespace {

// SQLite's result codes (sqlite3.h), primary and the extended ones we tell apart.
enum SqliteCode {
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26,
    ReadOnlyDbMoved = 1032,
};

// A code that is not a number gives -1. Its low byte, 255, matches no case, so such an error falls
// through to the fallback text.
int NativeCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

} // namespace

bool IsBusy(const QSqlError& error) {
    const int code = NativeCode(error) & 0xFF;
    return code == Busy || code == Locked;
}

QString PlainCause(const QSqlError& error, const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    const int code = NativeCode(error);
    // Any numeric code is reported as a moved or deleted file whenever the file no longer exists,
    // before the code itself is considered.
    if (code == ReadOnlyDbMoved || (code >= 0 && !QFileInfo::exists(file)))
        return QStringLiteral("the file \"%1\" was moved or deleted").arg(file);
    switch (code & 0xFF) {
    case Busy:
    case Locked:
        return QStringLiteral("the file \"%1\" is in use by another program").arg(file);
    case ReadOnly:
        return QStringLiteral("the file \"%1\" is read-only").arg(file);
    case Full:
        return QStringLiteral("No space left on device (\"%1\")").arg(file);
    case CantOpen:
        return QStringLiteral("the file \"%1\" cannot be opened").arg(file);
    case Corrupt:
    case NotADatabase:
        return QStringLiteral("\"%1\" is damaged or not a test database").arg(file);
    case IoError:
        return QStringLiteral("the disk holding \"%1\" could not be read or written").arg(file);
    default:
        break;
    }
    // The database's own words are plainer than the driver's.
    const QString text = error.databaseText().trimmed();
    return QStringLiteral("%1 (\"%2\")")
        .arg(text.isEmpty() ? error.driverText().trimmed() : text, file);
}

} // namespace gauge::storage
