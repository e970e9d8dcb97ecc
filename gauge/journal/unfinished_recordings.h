#pragma once
// Finding the recordings that ended without Save or Discard: the journals beside a test
// database that no running program holds.

#include "journal_reader.h"

#include <QString>
#include <memory>
#include <vector>

namespace gauge::journal {

// The journal's file name for a new recording into the database file `databaseFileName`;
// unique per program run and recording.
QString NewJournalFileName(const QString& databaseFileName);

// A journal no program writes any more, held locked by us while it is offered.
class UnfinishedRecording {
public:
    UnfinishedRecording(QString path, int lockedFile, RecordingContents contents);
    ~UnfinishedRecording();
    UnfinishedRecording(const UnfinishedRecording&) = delete;
    UnfinishedRecording& operator=(const UnfinishedRecording&) = delete;

    const QString& Path() const { return FPath; }
    const RecordingContents& Contents() const { return FContents; }
    // Saved or discarded: the journal goes.
    void Remove();

private:
    QString FPath;
    int FFile;
    RecordingContents FContents;
};

// A journal in the folder that could not be taken up, and why.
struct RefusedJournal {
    QString Path;
    QString Reason;
};

struct UnfinishedSearch {
    std::vector<std::unique_ptr<UnfinishedRecording>> Recordings;
    std::vector<RefusedJournal> Refused;
};

// The journals in `folder` for the database `database` (its path as the journals name it,
// see RecordingHeader::Database) and file name `databaseFileName`. Journals locked by a
// running program are left alone and not listed; journals that are not readable as such, or
// that belong to another database, are listed as refused and left in place.
UnfinishedSearch FindUnfinishedRecordings(const QString& folder, const QString& databaseFileName,
                                          const QString& database);

} // namespace gauge::journal
