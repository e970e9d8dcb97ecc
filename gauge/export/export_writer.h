#pragma once
// One writer per file format, all behind this interface: Begin with what the file says above
// the rows, one WriteRow per sample in PID order, Finish. A writer that is destroyed without
// Finish (a cancelled or failed export) releases what it holds and leaves its file half
// written: the caller writes to a staged file and throws that away.

#include "export_cell.h"
#include "export_settings.h"
#include "test_record.h"
#include "test_statistics.h"

#include <QLocale>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;
class QRectF;

namespace gauge {

// Paints the chart of the exported test into a rectangle of any painter.
using ChartPainter = std::function<void(QPainter&, const QRectF&)>;

// What a file holds besides its rows.
struct ExportDocument {
    std::vector<ExportColumn> 列;
    QStringList 表头行; // written above the column titles
    QString 工作表标题; // the sheet's name in a workbook, the title of a document
    ExportSettings 设置;
    TestHeader 测试;
    qint64 行数 = 0;                    // rows that will follow
    std::optional<TestStatistics> 统计; // given to writers that want it before the rows
    ChartPainter 图表;
    QLocale 区域; // the user's locale, for the texts the database stores in it
};

class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // Whether Begin needs the statistics, at the cost of one more pass over the rows.
    virtual bool StatisticsFirst() const { return false; }

    // Each raises ExportError when the file cannot be written.
    virtual void Begin(const QString& path, const ExportDocument& document) = 0;
    virtual void WriteRow(std::span<const ExportCell> cells) = 0;
    virtual void Finish(const TestStatistics& statistics) = 0;
};

} // namespace gauge
