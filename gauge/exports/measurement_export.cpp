/*
 * Runs one export from start to finish. The target is staged and the settings are checked. The
 * rows are then walked once to be written, or twice when the writer wants statistics before them.
 * The staged file takes the destination's name only after the writer has finished. Walk alone
 * reads the rows and turns a database failure into ReadError, so ExportMeasurement can pass read
 * failures on unchanged while rewording write failures with the target's name. A cancelled walk
 * makes the export return an empty result, and the StagedFile destructor then removes the staged
 * file, leaving the destination as it was.
 */
#include "measurement_export.h"

#include "export_error.h"
#include "staged_file.h"

#include <QLocale>
#include <limits>
#include <new>

namespace gauge::exports {
namespace {

// Progress is reported every this many rows.
constexpr qint64 ProgressStep = 1024;

// A failure to read the test, told apart from a failure to write the file.
class ReadError : public ExportError {
public:
    using ExportError::ExportError;
};

bool Cancelled(const std::atomic<bool>* cancel) {
    // A null pointer means the export cannot be cancelled.
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Reads the test's samples, reporting progress and stopping when cancelled; returns false then.
bool Walk(const storage::SampleWalk& rows, const std::atomic<bool>* cancel,
          const std::function<void(const storage::SampleRow&)>& visit,
          const std::function<void()>& step) {
    bool stopped = false;
    qint64 seen = 0;
    try {
        rows([&](const storage::SampleRow& row) {
            if (Cancelled(cancel)) {
                // The callback answers false once cancelled, and stopped records it, so the caller
                // can tell a cancel from the end of the rows.
                stopped = true;
                return false;
            }
            visit(row);
            // step follows every 1024th row: a walk of 3000 rows reports after rows 1024 and 2048,
            // and nothing for the last 952.
            if (++seen % ProgressStep == 0)
                step();
            return true;
        });
    } catch (const storage::DatabaseError& error) {
        throw ReadError(QString::fromStdString(error.what()));
    }
    return !stopped;
}

} // namespace

// Header, count and walk are taken from the database here, but the walk is only run later by
// ExportMeasurement. A database failure while reading header or count becomes an ExportError
// carrying the database's message.
ExportSubject SubjectOf(const storage::MeasurementDatabase& database, qint64 SID,
                        ChartPainter chart) {
    try {
        const std::optional<storage::MeasurementHeader> header = database.ReadHeader(SID);
        if (!header)
            throw ExportError(QStringLiteral("There is nothing to export: test %1 is not in the "
                                             "database.")
                                  .arg(SID));
        return {*header, database.SampleCount(SID), storage::SamplesOf(database, SID),
                std::move(chart)};
    } catch (const storage::DatabaseError& error) {
        throw ExportError(QString::fromStdString(error.what()));
    }
}

ExportResult ExportMeasurement(const ExportJob& job, const ExportProgress& progress,
                               const std::atomic<bool>* cancel) {
    // Constructed first so that a missing or unwritable target is reported before anything else,
    // and so that every return or throw below removes the staged file.
    StagedFile staged(job.Target);
    job.Settings.Validate();
    SampleCells cells(job.Columns, job.Locale);
    const numbers::Reader readNumber(job.Locale);

    ExportDocument document;
    document.Measurement = job.Subject.Header;
    document.RowCount = job.Subject.RowCount;
    if (document.RowCount == 0)
        throw ExportError(QStringLiteral("There is nothing to export: the test \"%1\" has no "
                                         "samples.")
                              .arg(document.Measurement.Name));
    const ExportFormatInfo& format = FormatInfo(job.Format);
    // The format's line limit is checked before any file content is written.
    if (LinesOf(document.RowCount, job.HeaderLines.size()) > format.MaxLines)
        throw ExportError(QStringLiteral("The test has %1 samples, more than the %2 format holds "
                                         "(%3 lines). Choose another format.")
                              .arg(QLocale().toString(document.RowCount), format.Name,
                                   QLocale().toString(format.MaxLines)));
    document.Columns = job.Columns;
    document.HeaderLines = job.HeaderLines;
    document.SheetTitle = job.SheetTitle;
    document.Settings = job.Settings;
    document.Chart = job.Subject.Chart;
    document.Locale = job.Locale;

    std::unique_ptr<ExportWriter> writer = MakeWriter(job.Format);
    const int passes = writer->StatisticsFirst() ? 2 : 1;
    // total counts the rows of both passes: 10,000 rows with statistics first give a total of
    // 20,000.
    const qint64 total = document.RowCount * passes;
    qint64 done = 0;
    auto step = [&] {
        // Each call adds a whole ProgressStep, so done can pass total and is clamped when
        // reported.
        done += ProgressStep;
        if (progress)
            progress(std::min(done, total), total);
    };
    auto addReading = [&](stats::StatisticsAccumulator& statistics, const storage::SampleRow& row) {
        // A reading that is no number ("OL") goes in as NaN: a row of the test, in no figure.
        statistics.Add(readNumber(row.Reading).value_or(std::numeric_limits<double>::quiet_NaN()));
    };

    if (passes == 2) {
        stats::StatisticsAccumulator first(document.Measurement.UpperLimit,
                                           document.Measurement.LowerLimit);
        if (!Walk(
                job.Subject.Rows, cancel,
                [&](const storage::SampleRow& row) { addReading(first, row); }, step))
            return {};
        document.Statistics = first.Result();
        // Reset to the row count so the second pass continues from the end of the first: with 3000
        // rows, the 2048 reached by steps becomes 3000.
        done = document.RowCount;
    }

    stats::StatisticsAccumulator statistics(document.Measurement.UpperLimit,
                                            document.Measurement.LowerLimit);
    qint64 rows = 0;
    try {
        writer->Begin(staged.Path(), document);
        if (!Walk(
                job.Subject.Rows, cancel,
                [&](const storage::SampleRow& row) {
                    // Any ExportError from Begin, WriteRow or Finish reaches the handler below and
                    // is reported as a failure to write the target.
                    writer->WriteRow(cells.Of(row));
                    addReading(statistics, row);
                    ++rows;
                },
                step))
            return {};
        // The count was read when the export was set up; another program may have deleted
        // or replaced the test since.
        if (rows != document.RowCount)
            throw ReadError(QStringLiteral("The test \"%1\" changed while it was exported: %2 of "
                                           "its %3 samples were read. Nothing was written.")
                                .arg(document.Measurement.Name, QLocale().toString(rows),
                                     QLocale().toString(document.RowCount)));
        if (progress)
            progress(total, total);
        writer->Finish(statistics.Result());
        // Destroyed here, inside the try and before Commit, so whatever the writer holds is
        // released before the staged file is renamed.
        writer.reset();
    } catch (const ReadError&) {
        throw;
    } catch (const ExportError& error) {
        throw ExportError(CannotWrite(job.Target, error.Message()));
    } catch (const std::bad_alloc&) {
        throw ExportError(CannotWrite(job.Target, QStringLiteral("not enough memory.")));
    }
    // A cancel that arrives after the last row is still honoured: nothing is committed.
    if (Cancelled(cancel))
        return {};
    staged.Commit();
    return {true, rows};
}

} // namespace gauge::exports
