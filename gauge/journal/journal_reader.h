#pragma once
// Reads a recording journal back, up to its last whole entry.

#include "recording_header.h"

#include <QString>
#include <QVector>
#include <stdexcept>

namespace gauge::journal {

// A file that is not a journal, or one that cannot be read at all.
class JournalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JournalSample {
    double Seconds = 0.0;
    QString Reading;
};

struct RecordingContents {
    RecordingHeader Header;
    QVector<JournalSample> Samples; // sample k at index k - 1
    quint32 MissedPolls = 0;
    quint32 UnreadableReadings = 0;
    // The file ended inside an entry or in a damaged one; what came before is kept.
    bool DamagedTail = false;
};

// Raises JournalError for a file that does not start as a journal or holds no header.
RecordingContents ReadJournal(const QString& path);
// The same, from the bytes of a journal file.
RecordingContents ParseJournal(const QByteArray& bytes);

} // namespace gauge::journal
