#pragma once
// Everything a review command (View Graph, Redraw, View data, Statistaics) needs of a stored
// test, read once: its list row, the points to draw, its figures and the axes.
//
// View Graph and View data draw it at once:
//   chart.清除曲线();
//   chart.设置Y轴(坐标.Y最小值, 坐标.Y跨度);
//   chart.设置X轴(坐标.X最小值, 坐标.X跨度);
//   chart.绘制测试(x, 读数, 表头.上限, 表头.下限);
// Redraw hands it to a ReplayDriver instead of the last call.

#include "review_scale.h"
#include "statistics_texts.h"
#include "test_database.h"
#include "test_statistics.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

namespace gauge {

struct ReviewData {
    TestHeader 表头;
    // One entry per row, in PID order: x in days from the row's stored elapsed time, and the
    // reading (0 where the stored text is no number, as it has always been drawn).
    std::vector<double> x;
    std::vector<double> 读数;
    // Rows whose stored elapsed time is no number: placed by their position, 0.2 s apart.
    qint64 无效时间数 = 0;
    TestStatistics 统计;
    StatisticsTexts 统计文本; // the statistics dialog's nine value cells
    ReviewScale 坐标;

    // The data panel's count cell (every row) and unit cell; the unit is also the chart's
    // unit caption.
    const QString& 计数文本() const { return 统计文本.计数; }
    const QString& 单位文本() const { return 表头.单位; }
};

// Reports rows read so far; called every few thousand rows of a long test, so that the window
// can show progress.
using ReadProgress = std::function<void(qint64 read, qint64 total)>;

// Reads test `SID` with one query in PID order and computes its figures in the same pass.
// Numbers are read in `区域`, falling back to the C locale. Raises DatabaseError, also when
// the test is not in the list.
ReviewData 读取复查数据(const TestDatabase& 数据库, qint64 SID, const QLocale& 区域 = QLocale(),
                        const ReadProgress& 进度 = {});

} // namespace gauge
