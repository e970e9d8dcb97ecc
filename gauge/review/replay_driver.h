#pragma once
// Redraw: a stored test replayed row by row on Qt's event loop, one row every 20 ms (a fast
// replay: each row still lies at its own elapsed time). The window stays responsive throughout.
//
// The window draws each row with CurveChart::AddReplayPoint. View Graph or View data during a
// replay call stop() and then draw the whole test at once; a second Redraw simply starts again
// (which stops the first replay); a new test and quitting stop it.

#include "review_data.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace gauge::review {

class ReplayDriver : public QObject {
    Q_OBJECT

public:
    static constexpr int RowIntervalMs = 20;

    explicit ReplayDriver(QObject* parent = nullptr);

    // Stops a running replay, then replays `data`: started(), the first row at once, then one
    // row per interval, then finished(true) one interval after the last row (at once for a
    // test without rows). A null `data` only stops.
    void start(std::shared_ptr<const ReviewData> data);
    // Ends a running replay at once: no further row, finished(false). False when none ran.
    bool stop();

    bool isRunning() const { return FData != nullptr; }
    // The test being replayed, null when none is.
    const ReviewData* current() const { return FData.get(); }
    // Rows handed out by the running (or last) replay.
    qint64 rowsShown() const { return FNext; }

signals:
    void started();
    void rowReady(double x, double reading, double upper, double lower);
    // Exactly once per start(): true when every row was shown, false when stopped.
    void finished(bool completed);

private:
    void Step();
    void Finish(bool completed);

    QTimer FTimer;
    std::shared_ptr<const ReviewData> FData;
    qint64 FNext = 0;
    // Changes whenever a replay starts or ends, so that a slot that stops or restarts the
    // replay from inside a signal is noticed.
    quint64 FGeneration = 0;
};

} // namespace gauge::review
