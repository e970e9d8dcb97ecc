#pragma once
// Keeps the test being recorded in a journal beside the test database from Start on, so that
// a crash, a kill or a power cut loses at most its last second: opened when the test starts,
// removed when it is saved or cancelled, and left for the next start otherwise.

#include "journal/journal_writer.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace gauge::capture {
class CaptureSession;
} // namespace gauge::capture

namespace gauge::ui {
class ErrorDisplay;
} // namespace gauge::ui

namespace gauge::form {

struct ShownReadout;

class RecordingJournal : public QObject {
    Q_OBJECT
public:
    // Journals go beside the database file at `databasePath`, named after it.
    RecordingJournal(capture::CaptureSession& session, const ShownReadout& shown,
                     const QString& databasePath, ui::ErrorDisplay& errors,
                     QObject* parent = nullptr);
    ~RecordingJournal() override;

    // Told after every sync of a journal, on the journal's thread, with the samples on disk.
    void SetFlushListener(journal::JournalWriter::FlushListener listener);
    // The journal of the test being recorded; none while no test runs or it could not be made.
    const journal::JournalWriter* Writer() const { return FWriter.get(); }

private:
    void StateChanged();
    void Open();
    journal::RecordingHeader Header() const;
    void NoteCounts();

    capture::CaptureSession& FSession;
    const ShownReadout& FShown;
    QString FDatabasePath;
    ui::ErrorDisplay& FErrors;
    journal::JournalWriter::FlushListener FListener;
    std::unique_ptr<journal::JournalWriter> FWriter;
    QString FHeaderUnit;
    QDateTime FStartedAt;
    QTimer FCountsTimer;
    bool FErrorShown = false;
};

} // namespace gauge::form
