/*
 * Asks POSIX access with W_OK whether a database file and its folder can be written, and turns
 * errno into a sentence for the operator. An existing file is checked first; the folder is always
 * checked, since the journal is created there.
 */
#include "database_access.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace gauge::storage {

namespace {

// Why `path` cannot be written, none when it can.
std::optional<QString> WriteDenied(const QString& path, const QString& what) {
    // encodeName converts the path to the local 8-bit file name encoding access expects.
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0)
        return std::nullopt;
    // errno is read right after the failed access, before any other call can change it.
    switch (errno) {
    case EROFS:
        return QStringLiteral("the disk holding the %1 \"%2\" is read-only").arg(what, path);
    case EACCES:
    case EPERM:
        return QStringLiteral("the %1 \"%2\" is read-only").arg(what, path);
    case ENOENT:
        return QStringLiteral("the %1 \"%2\" does not exist").arg(what, path);
    default:
        return QStringLiteral("the %1 \"%2\" cannot be written (%3)")
            .arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
    }
}

} // namespace

std::optional<QString> WhyNotWritable(const QString& path) {
    const QFileInfo file(path);
    // A missing file skips the file check; creating it depends only on the folder.
    if (file.exists()) {
        if (auto denied = WriteDenied(file.absoluteFilePath(), QStringLiteral("file")))
            return denied;
    }
    return WriteDenied(file.absolutePath(), QStringLiteral("folder"));
}

} // namespace gauge::storage
