/*
 * Follows the capture session's state. A journal writer is opened when a test starts running with
 * no samples. It is flushed with fresh counts at each other state change, and removed when the
 * session goes back to idle. Each sample taken is appended, and the header is rewritten first
 * whenever the session's unit differs from the one last written. A timer running at the writer's
 * flush period passes the missed-poll and unreadable counts and shows the first write error once
 * per test.
 */
#include "recording_journal.h"

#include "capture/capture_session.h"
#include "journal/journal_reader.h"
#include "journal/unfinished_recordings.h"
#include "measurement_origin.h"
#include "shown_readout.h"
#include "ui/error_display.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace gauge::form {

RecordingJournal::RecordingJournal(capture::CaptureSession& session, const ShownReadout& shown,
                                   const QString& databasePath, ui::ErrorDisplay& errors,
                                   QObject* parent)
    : QObject(parent), FSession(session), FShown(shown),
      FDatabasePath(QFileInfo(databasePath).absoluteFilePath()), FErrors(errors) {
    connect(&session, &capture::CaptureSession::stateChanged, this,
            &RecordingJournal::StateChanged);
    connect(&session, &capture::CaptureSession::sampleTaken, this,
            [this](double seconds, const QString& reading) {
                // With no writer, because no test runs or the journal could not be made, samples
                // are not journaled; the test itself still records them.
                if (!FWriter)
                    return;
                // If the test starts in one unit and the session later reports another, the header
                // is rewritten once before the first sample in the new unit.
                if (FHeaderUnit != FSession.Unit()) {
                    FHeaderUnit = FSession.Unit();
                    FWriter->UpdateHeader(Header());
                }
                FWriter->Append(seconds, reading);
            });
    // The counts and the writer's health are looked at as often as the journal is synced.
    FCountsTimer.setInterval(journal::JournalWriter::FlushPeriod);
    connect(&FCountsTimer, &QTimer::timeout, this, &RecordingJournal::NoteCounts);
}

RecordingJournal::~RecordingJournal() = default;

void RecordingJournal::SetFlushListener(journal::JournalWriter::FlushListener listener) {
    FListener = std::move(listener);
    // A writer made later gets the listener in Open.
    if (FWriter)
        FWriter->SetFlushListener(FListener);
}

journal::RecordingHeader RecordingJournal::Header() const {
    journal::RecordingHeader header;
    header.Database = FDatabasePath;
    header.Name = FSession.Texts().Name;
    header.Batch = FSession.Texts().Batch;
    header.Description = FSession.Texts().Description;
    header.Unit = FSession.Unit();
    header.UpperLimit = FShown.Texts.UpperLimit;
    header.LowerLimit = FShown.Texts.LowerLimit;
    header.Origin = OriginNow(FShown, FSession.Texts().Operator, FStartedAt);
    return header;
}

void RecordingJournal::Open() {
    // Taken once per journal, so every header rewrite of this test carries the same start time.
    FStartedAt = QDateTime::currentDateTime();
    FHeaderUnit = FSession.Unit();
    const QFileInfo database(FDatabasePath);
    try {
        // The file goes in the database's folder, with a name made from the database's file name.
        FWriter = std::make_unique<journal::JournalWriter>(
            database.dir().filePath(journal::NewJournalFileName(database.fileName())), Header());
        if (FListener)
            FWriter->SetFlushListener(FListener);
        FCountsTimer.start();
    } catch (const journal::JournalError& error) {
        FErrors.Show(QStringLiteral("The test is recorded, but without a journal: a crash "
                                    "would lose it. %1")
                         .arg(QString::fromLocal8Bit(error.what())));
    }
}

void RecordingJournal::NoteCounts() {
    if (!FWriter)
        return;
    const storage::CaptureCounts counts = FSession.Counts();
    FWriter->SetCounts(static_cast<std::uint32_t>(counts.MissedPolls),
                       static_cast<std::uint32_t>(counts.UnreadableReadings));
    const QString error = FWriter->Error();
    // FErrorShown limits the warning to one per test; it is cleared when a new test starts.
    if (!error.isEmpty() && !FErrorShown) {
        FErrorShown = true;
        FErrors.Show(QStringLiteral("The journal of the test being recorded cannot be written "
                                    "(%1): a crash would lose the rest of the test. Save it "
                                    "soon.")
                         .arg(error));
    }
}

void RecordingJournal::StateChanged() {
    const capture::MeasurementState state = FSession.State();
    // Only a fresh start opens a journal. Resuming after Pause finds the writer, or samples
    // already taken, and flushes instead. A test whose journal could not be made is not retried
    // once it has samples.
    if (state == capture::MeasurementState::Running && !FWriter && FSession.SampleCount() == 0) {
        FErrorShown = false;
        Open();
    } else if (state == capture::MeasurementState::Idle && FWriter) {
        // Saved or cancelled: the journal has done its work.
        FCountsTimer.stop();
        FWriter->Remove();
        FWriter.reset();
    } else if (FWriter) {
        NoteCounts();
        FWriter->Flush();
    }
}

} // namespace gauge::form
