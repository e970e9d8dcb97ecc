#include "staged_file.h"

#include "export_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace gauge::exports {
namespace {

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString CannotWrite(const QString& destination, const QString& reason) {
    return QStringLiteral("Cannot write \"%1\": %2")
        .arg(QDir::toNativeSeparators(destination), reason);
}

StagedFile::StagedFile(const QString& destination) {
    if (destination.trimmed().isEmpty())
        throw ExportError(QStringLiteral("No file chosen: choose the file to export to."));
    const QFileInfo target(destination);
    FDestination = target.absoluteFilePath();
    if (target.isDir())
        throw ExportError(CannotWrite(FDestination, QStringLiteral("it is a folder.")));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        throw ExportError(
            CannotWrite(FDestination, QStringLiteral("the folder %1 does not exist.")
                                          .arg(QDir::toNativeSeparators(folder.absolutePath()))));
    if (target.exists() && !target.isWritable())
        throw ExportError(CannotWrite(FDestination, QStringLiteral("the file is read-only.")));

    QTemporaryFile staged(
        folder.filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    staged.setAutoRemove(false);
    if (!staged.open())
        throw ExportError(CannotWrite(FDestination, staged.errorString()));
    FStaged = staged.fileName();
}

StagedFile::~StagedFile() {
    if (!FCommitted)
        QFile::remove(FStaged);
}

void StagedFile::Commit() {
    const QFileInfo target(FDestination);
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(FDestination)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(FStaged, permissions);

    // On disk before it takes the destination's name, so a crash leaves one file or the other.
    const int fd = ::open(QFile::encodeName(FStaged).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString reason = SystemError();
        if (fd >= 0)
            ::close(fd);
        throw ExportError(CannotWrite(FDestination, reason));
    }
    ::close(fd);
    if (std::rename(QFile::encodeName(FStaged).constData(),
                    QFile::encodeName(FDestination).constData()) != 0)
        throw ExportError(CannotWrite(FDestination, SystemError()));
    FCommitted = true;
}

} // namespace gauge::exports
