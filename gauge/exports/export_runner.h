#pragma once
// Runs an export on a thread of its own (its rows are walked there, through a database
// connection of their own), so that the window stays responsive and a long export can be
// cancelled. Progress and the outcome come back as signals on the thread that started it.

#include "measurement_export.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

namespace gauge::exports {

class ExportRunner : public QObject {
    Q_OBJECT

public:
    explicit ExportRunner(QObject* parent = nullptr);
    // Cancels a running export and waits for its thread.
    ~ExportRunner() override;

    // Exports the job's subject. Its chart painter is called here, on the starting thread (a
    // chart is a widget), and what it paints is replayed on the export's thread. Does nothing
    // while an export runs.
    void Start(ExportJob job);
    // Stops the export at its next row; `finished` follows.
    void Cancel();
    bool IsRunning() const { return FThread != nullptr; }

    // The size a chart painter is asked to paint into; the report scales it to its page.
    static QSizeF ChartSize();

signals:
    // Rows handled so far and in all, at most once per percent.
    void progressed(qint64 done, qint64 total);
    // `error` is empty unless the export failed; `written` is false when it was cancelled.
    void finished(bool written, qint64 rows, const QString& error);

private:
    void Finished();

    std::unique_ptr<QThread> FThread;
    std::atomic<bool> FCancel = false;
    ExportResult FResult;
    QString FError;
};

// A chart painter that draws, fitted to its rectangle, a picture of what `painter` painted
// into a rectangle of `size` when this was called.
ChartPainter RecordedChart(const ChartPainter& painter, const QSizeF& size);

} // namespace gauge::exports
