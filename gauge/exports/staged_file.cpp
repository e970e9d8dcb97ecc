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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gauge::exports {
namespace {

const QLatin1String Suffix(".partial");
// The random characters QTemporaryFile puts in place of the Xs of a template.
constexpr qsizetype RandomCharacters = 6;
// Attempts at a staged file that a concurrent clean-up removed between creating and locking it.
constexpr int CreateAttempts = 3;

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The hidden name of staged files of `fileName`, as a template of QTemporaryFile.
QString StagedPattern(const QString& fileName) {
    return QLatin1Char('.') + fileName + QLatin1Char('.') +
           QString(RandomCharacters, QLatin1Char('X')) + Suffix;
}

// Whether `fd` is still the file at `path`: a clean-up may have removed it before it was locked.
bool StillAt(int fd, const QString& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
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
    RemoveAbandoned();
    Create();
}

void StagedFile::RemoveAbandoned() const {
    const QFileInfo target(FDestination);
    // Matched by hand: a file name may hold the characters of a wildcard.
    const QString prefix = QLatin1Char('.') + target.fileName() + QLatin1Char('.');
    const QDir folder = target.absoluteDir();
    for (const QString& name :
         folder.entryList({QLatin1Char('*') + Suffix}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) ||
            name.size() != prefix.size() + RandomCharacters + Suffix.size())
            continue;
        const QString path = folder.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock that is free means the export writing it has gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, path))
            QFile::remove(path);
        ::close(fd);
    }
}

void StagedFile::Create() {
    const QFileInfo target(FDestination);
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        QTemporaryFile staged(target.absoluteDir().filePath(StagedPattern(target.fileName())));
        staged.setAutoRemove(false);
        if (!staged.open())
            throw ExportError(CannotWrite(FDestination, staged.errorString()));
        const QString path = staged.fileName();
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            throw ExportError(CannotWrite(FDestination, SystemError()));
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillAt(fd, path)) {
            FStaged = path;
            FLock = fd;
            return;
        }
        ::close(fd);
    }
    throw ExportError(
        CannotWrite(FDestination, QStringLiteral("another export keeps taking its place.")));
}

StagedFile::~StagedFile() {
    if (!FCommitted)
        QFile::remove(FStaged);
    // Removed before the lock goes, so that no clean-up meets it unlocked.
    ::close(FLock);
}

void StagedFile::Commit() {
    const QFileInfo target(FDestination);
    const QFileDevice::Permissions permissions =
        target.exists() ? QFile::permissions(FDestination)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(FStaged, permissions);

    // On disk before it takes the destination's name, so a crash leaves one file or the other.
    if (::fsync(FLock) != 0)
        throw ExportError(CannotWrite(FDestination, SystemError()));
    if (std::rename(QFile::encodeName(FStaged).constData(),
                    QFile::encodeName(FDestination).constData()) != 0)
        throw ExportError(CannotWrite(FDestination, SystemError()));
    FCommitted = true;
}

} // namespace gauge::exports
