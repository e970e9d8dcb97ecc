#pragma once
// Exporting one stored test: its samples walked in PID order, turned into cells and handed to the
// writer of the chosen format, into a file that appears only when complete.

#include "export_formats.h"
#include "storage/measurement_database.h"

#include <atomic>
#include <functional>

namespace gauge::exports {

// The stored test an export writes, as the window hands it over: its list row and row count,
// read once, and the walk over its rows, taken on the exporting thread.
struct ExportSubject {
    storage::MeasurementHeader Header;
    qint64 RowCount = 0;
    storage::SampleWalk Rows;
    ChartPainter Chart; // for the PDF report; called on the thread that starts the export
};

// The subject of test SID of `database`. Raises ExportError when the test is not there or
// cannot be read.
ExportSubject SubjectOf(const storage::MeasurementDatabase& database, qint64 SID,
                        ChartPainter chart = {});

// What to write and where.
struct ExportJob {
    ExportSubject Subject;
    ExportFormat Format = ExportFormat::Xlsx;
    QString Target;
    std::vector<ExportColumn> Columns = DefaultExportColumns();
    QStringList HeaderLines;
    QString SheetTitle;
    ExportSettings Settings;
    QLocale Locale; // the locale the database's texts were stored in
};

// Rows handled so far and in all; called now and then, and once more before the file is
// completed, when done equals total.
using ExportProgress = std::function<void(qint64 done, qint64 total)>;

struct ExportResult {
    bool Written = false; // false when cancelled
    qint64 RowCount = 0;
};

// Writes the job's subject as the job says. Setting `cancel` stops the export at the next row
// and leaves the destination as it was. Raises ExportError with a message for the operator:
// no file chosen, a file that cannot be written, a test without samples or whose rows cannot
// be read, more rows than the format holds, a setting that cannot be used.
ExportResult ExportMeasurement(const ExportJob& job, const ExportProgress& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

} // namespace gauge::exports
