#pragma once
// Exporting one stored test: its samples read in PID order with one query, turned into cells
// and handed to the writer of the chosen format, into a file that appears only when complete.

#include "export_formats.h"
#include "test_database.h"

#include <atomic>
#include <functional>

namespace gauge {

// What to write and where.
struct ExportJob {
    ExportFormat 格式 = ExportFormat::Xlsx;
    QString 目标;
    std::vector<ExportColumn> 列 = DefaultExportColumns();
    QStringList 表头行;
    QString 工作表标题;
    ExportSettings 设置;
    ChartPainter 图表; // for the PDF report; called on the exporting thread
    QLocale 区域;      // the locale the database's texts were stored in
};

// Rows handled so far and in all; called now and then, and once more before the file is
// completed, when done equals total.
using ExportProgress = std::function<void(qint64 done, qint64 total)>;

struct ExportResult {
    bool 已写 = false; // false when cancelled
    qint64 行数 = 0;
};

// Writes test SID of `source` as `job` says. Setting `cancel` stops the export at the next row
// and leaves the destination as it was. Raises ExportError with a message for the operator:
// no file chosen, a file that cannot be written, no such test, a test without samples, more
// rows than the format holds, a setting that cannot be used.
ExportResult ExportTest(const TestDatabase& source, qint64 SID, const ExportJob& job,
                        const ExportProgress& progress = {},
                        const std::atomic<bool>* cancel = nullptr);

} // namespace gauge
