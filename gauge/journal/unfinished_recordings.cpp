/*
 * Names, finds and claims the journals left beside a database file. Each file matching the name
 * pattern is opened and locked with a non-blocking exclusive flock. If the lock fails, a writer
 * still holds the file and it is skipped. A journal that reads and names the asked database keeps
 * its descriptor, and so its lock, in an UnfinishedRecording until Remove or destruction. Any
 * other journal is refused with a reason and its descriptor is closed.
 */
#include "unfinished_recordings.h"

#include <QDir>
#include <QUuid>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace gauge::journal {

namespace {

QString JournalPattern(const QString& databaseFileName) {
    return databaseFileName + QStringLiteral(".recording-*.journal");
}

} // namespace

// For "db.mdb" this gives "db.mdb.recording-", a brace-less UUID, then ".journal", which
// JournalPattern matches.
QString NewJournalFileName(const QString& databaseFileName) {
    return databaseFileName + QStringLiteral(".recording-%1.journal")
                                  .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

UnfinishedRecording::UnfinishedRecording(QString path, int lockedFile, RecordingContents contents)
    : FPath(std::move(path)), FFile(lockedFile), FContents(std::move(contents)) {}

UnfinishedRecording::~UnfinishedRecording() {
    if (FFile >= 0)
        ::close(FFile);
}

// Unlinks before closing, so the lock is held until the file is gone and no other search can claim
// it in between.
void UnfinishedRecording::Remove() {
    if (FFile < 0)
        return;
    ::unlink(FPath.toLocal8Bit().constData());
    ::close(FFile);
    // Marks the recording removed: a second Remove and the destructor then do nothing.
    FFile = -1;
}

UnfinishedSearch FindUnfinishedRecordings(const QString& folder, const QString& databaseFileName,
                                          const QString& database) {
    UnfinishedSearch search;
    const QDir directory(folder);
    const QStringList names =
        directory.entryList({JournalPattern(databaseFileName)}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = directory.filePath(name);
        const int file = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        // A file that cannot be opened is neither offered nor refused.
        if (file < 0)
            continue;
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            ::close(file); // a running program records into it
            continue;
        }
        try {
            RecordingContents contents = ReadJournal(path);
            if (contents.Header.Database != database) {
                search.Refused.push_back({path, QStringLiteral("it belongs to the database %1")
                                                    .arg(contents.Header.Database)});
                ::close(file);
                continue;
            }
            search.Recordings.push_back(
                std::make_unique<UnfinishedRecording>(path, file, std::move(contents)));
        } catch (const JournalError& error) {
            search.Refused.push_back({path, QString::fromStdString(error.what())});
            ::close(file);
        }
    }
    return search;
}

} // namespace gauge::journal
