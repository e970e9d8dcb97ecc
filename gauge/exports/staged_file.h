#pragma once
// A file that appears at its destination only when it is complete. The writer writes a hidden
// file beside the destination, named ".<file>.XXXXXX.partial" and locked while it is written;
// Commit renames it over the destination in one step, so a cancelled or failed export never
// leaves half a file and an existing file stays as it was. Staged files of the same destination
// that a crashed export left behind are removed; those still locked by a running export stay.

#include <QString>

namespace gauge::exports {

class StagedFile {
public:
    // Raises ExportError when the destination cannot be written.
    explicit StagedFile(const QString& destination);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Where the writer writes.
    const QString& Path() const { return FStaged; }

    // Puts the complete file in place. Raises ExportError, leaving the destination as it was.
    void Commit();

private:
    void RemoveAbandoned() const;
    void Create();

    QString FDestination;
    QString FStaged;
    int FLock = -1; // open on the staged file, holding its lock
    bool FCommitted = false;
};

// "Cannot write "<file>": <reason>"
QString CannotWrite(const QString& destination, const QString& reason);

} // namespace gauge::exports
