#pragma once
// Everything a review command (View Graph, Redraw, View data, Statistaics) needs of a stored
// test, read once: its list row, the points to draw, its figures and the axes.
//
// View Graph and View data draw it at once:
//   chart.Clear();
//   chart.SetYRange(Scale.YMin, Scale.YSpan);
//   chart.SetXRange(Scale.XMin, Scale.XSpan);
//   chart.DrawMeasurement(x, Readings, Header.UpperLimit, Header.LowerLimit);
// Redraw hands it to a ReplayDriver instead of the last call.

#include "review_scale.h"
#include "stats/measurement_statistics.h"
#include "stats/statistics_texts.h"
#include "storage/measurement_database.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <vector>

namespace gauge::review {

struct ReviewData {
    storage::MeasurementHeader Header;
    // One entry per row, in PID order: x in days from the row's stored elapsed time, and the
    // reading (0 where the stored text is no number, as it has always been drawn).
    std::vector<double> X;
    std::vector<double> Readings;
    // Rows whose stored elapsed time is no number: placed by their position, 0.2 s apart.
    qint64 BadTimeCount = 0;
    stats::MeasurementStatistics Statistics;
    stats::StatisticsTexts Texts; // the statistics dialog's nine value cells
    ReviewScale Scale;

    // The data panel's count cell (every row) and unit cell; the unit is also the chart's
    // unit caption.
    const QString& CountText() const { return Texts.Count; }
    const QString& UnitText() const { return Header.Unit; }
};

// Reports rows read so far; called every few thousand rows of a long test, so that the window
// can show progress.
using ReadProgress = std::function<void(qint64 read, qint64 total)>;

// Reads test `SID` with one query in PID order and computes its figures in the same pass.
// Numbers are read in `locale`, falling back to the C locale. Raises DatabaseError, also when
// the test is not in the list.
ReviewData ReadReviewData(const storage::MeasurementDatabase& database, qint64 SID,
                          const QLocale& locale = QLocale(), const ReadProgress& progress = {});

} // namespace gauge::review
