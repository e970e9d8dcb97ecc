#pragma once
// Exporting one stored test: its samples read in PID order with one query, turned into cells
// and handed to the writer of the chosen format, into a file that appears only when complete.

#include "export_formats.h"
#include "storage/measurement_database.h"

#include <atomic>
#include <functional>

namespace gauge::exports {

// What to write and where.
struct ExportJob {
    ExportFormat Format = ExportFormat::Xlsx;
    QString Target;
    std::vector<ExportColumn> Columns = DefaultExportColumns();
    QStringList HeaderLines;
    QString SheetTitle;
    ExportSettings Settings;
    ChartPainter Chart; // for the PDF report; called on the exporting thread
    QLocale Locale;     // the locale the database's texts were stored in
};

// Rows handled so far and in all; called now and then, and once more before the file is
// completed, when done equals total.
using ExportProgress = std::function<void(qint64 done, qint64 total)>;

struct ExportResult {
    bool Written = false; // false when cancelled
    qint64 RowCount = 0;
};

// Writes test SID of `source` as `job` says. Setting `cancel` stops the export at the next row
// and leaves the destination as it was. Raises ExportError with a message for the operator:
// no file chosen, a file that cannot be written, no such test, a test without samples, more
// rows than the format holds, a setting that cannot be used.
ExportResult ExportMeasurement(const storage::MeasurementDatabase& source, qint64 SID,
                               const ExportJob& job, const ExportProgress& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

} // namespace gauge::exports
