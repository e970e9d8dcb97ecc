/*
 * Searches the database's folder for recording journals named after the database file. Journals
 * that cannot be taken up are listed in one warning and left in place. The operator is then asked
 * Save or Discard for each readable recording in turn. Save builds a recovered test with the next
 * SID and the current save time and stores it. The journal is removed only after that save has
 * returned. A failed save is shown, its journal stays, and the loop goes on. The SID of the last
 * successful save is returned.
 */
#include "recording_recovery.h"

#include "journal/recovered_measurement.h"
#include "journal/unfinished_recordings.h"
#include "storage/measurement_database.h"
#include "ui/message_boxes.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

namespace gauge::form {
namespace {

// The question defaults to Save, so pressing Enter keeps the samples.
ui::MessageBoxRequest Question(const journal::RecordingContents& contents, const QLocale& locale) {
    const journal::RecordingHeader& header = contents.Header;
    // A journal whose header has no valid start time is still offered, with "at an unknown time"
    // in the text.
    const QString started = header.Origin.StartedAt.isValid()
                                ? locale.toString(header.Origin.StartedAt, QLocale::ShortFormat)
                                : QStringLiteral("at an unknown time");
    QString text =
        QStringLiteral("The program ended while the test \"%1\" (batch \"%2\") was being "
                       "recorded. Its journal kept %3 samples, started %4 on %5.\n\n"
                       "Save them as a test (marked as recovered), or discard them?")
            .arg(header.Name, header.Batch, locale.toString(contents.Samples.size()), started,
                 header.Origin.Station.isEmpty() ? QStringLiteral("this station")
                                                 : header.Origin.Station);
    // A damaged end does not stop the offer; the operator is told that only the readable samples
    // are kept.
    if (contents.DamagedTail)
        text += QStringLiteral("\n\nThe journal's end was damaged; everything before it is kept.");
    return {text, QStringLiteral("Unfinished recording"), QMessageBox::Question,
            QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save};
}

} // namespace

std::optional<qint64> OfferUnfinishedRecordings(storage::MeasurementDatabase& database,
                                                ui::MessageBoxes& boxes, QWidget* parent) {
    const QFileInfo file(database.Path());
    journal::UnfinishedSearch search = journal::FindUnfinishedRecordings(
        file.absolutePath(), file.fileName(), file.absoluteFilePath());

    // One box lists every refused file with its reason, one per line, before any question is
    // asked.
    if (!search.Refused.empty()) {
        QStringList lines;
        for (const journal::RefusedJournal& refused : search.Refused)
            lines << QStringLiteral("%1: %2").arg(refused.Path, refused.Reason);
        boxes.Ask(parent, {QStringLiteral("These files beside the test database are named like "
                                          "recording journals but cannot be taken up; they are "
                                          "left as they are:\n") +
                               lines.join(QLatin1Char('\n')),
                           QStringLiteral("Unfinished recording"), QMessageBox::Warning,
                           QMessageBox::Ok, QMessageBox::Ok});
    }

    std::optional<qint64> lastSaved;
    for (const auto& recording : search.Recordings) {
        const journal::RecordingContents& contents = recording->Contents();
        // Any answer other than Save removes the journal.
        if (boxes.Ask(parent, Question(contents, database.Locale())) != QMessageBox::Save) {
            recording->Remove();
            continue;
        }
        try {
            // The SID is worked out again for each recording, after the saves before it. On an
            // empty database it is 1; after a last SID of 41 it is 42.
            const journal::RecoveredMeasurement recovered(
                contents, database.LastSid().value_or(0) + 1,
                database.SavedAtText(QDateTime::currentDateTime()), database.Locale());
            lastSaved = database.Save(recovered.Record());
            // Removed only after Save returned, so a save that raises leaves the journal for the
            // next start.
            recording->Remove();
        } catch (const std::exception& error) {
            boxes.Ask(parent,
                      {QStringLiteral("The recovered test was not saved; its journal is kept "
                                      "and offered again at the next start. %1")
                           .arg(QString::fromLocal8Bit(error.what())),
                       QStringLiteral("Unfinished recording"), QMessageBox::Critical,
                       QMessageBox::Ok, QMessageBox::Ok});
        }
    }
    // Empty when nothing was saved, including when every recording was discarded.
    return lastSaved;
}

} // namespace gauge::form
