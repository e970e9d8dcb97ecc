#pragma once
// One writer per file format, all behind this interface: Begin with what the file says above
// the rows, one WriteRow per sample in PID order, Finish. A writer that is destroyed without
// Finish (a cancelled or failed export) releases what it holds and leaves its file half
// written: the caller writes to a staged file and throws that away.

#include "export_cell.h"
#include "export_settings.h"
#include "stats/measurement_statistics.h"
#include "storage/measurement.h"

#include <QLocale>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;
class QRectF;

namespace gauge::exports {

// Paints the chart of the exported test into a rectangle of any painter.
using ChartPainter = std::function<void(QPainter&, const QRectF&)>;

// What a file holds besides its rows.
struct ExportDocument {
    std::vector<ExportColumn> Columns;
    QStringList HeaderLines; // written above the column titles
    QString SheetTitle;      // the sheet's name in a workbook, the title of a document
    ExportSettings Settings;
    storage::MeasurementHeader Measurement;
    qint64 RowCount = 0; // rows that will follow
    std::optional<stats::MeasurementStatistics>
        Statistics; // given to writers that want it before the rows
    ChartPainter Chart;
    QLocale Locale; // the user's locale, for the texts the database stores in it
};

class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // Whether Begin needs the statistics, at the cost of one more pass over the rows.
    virtual bool StatisticsFirst() const { return false; }

    // Each raises ExportError when the file cannot be written.
    virtual void Begin(const QString& path, const ExportDocument& document) = 0;
    virtual void WriteRow(std::span<const ExportCell> cells) = 0;
    virtual void Finish(const stats::MeasurementStatistics& statistics) = 0;
};

} // namespace gauge::exports
