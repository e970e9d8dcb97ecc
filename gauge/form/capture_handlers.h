#pragma once
// The five test buttons and the New dialog's OK: preparing, starting, pausing, stopping,
// cancelling and saving a test.

#include <QDateTime>
#include <QObject>

namespace gauge::capture {
class CaptureSession;
} // namespace gauge::capture

namespace gauge::chart {
class CurveChart;
} // namespace gauge::chart

namespace gauge::storage {
class MeasurementDatabase;
} // namespace gauge::storage

namespace gauge::ui {
class ErrorDisplay;
class MainWindow;
class NewMeasurementDialog;
} // namespace gauge::ui

namespace gauge::form {

class MeasurementListSelection;
struct ShownReadout;

class CaptureHandlers : public QObject {
    Q_OBJECT
public:
    CaptureHandlers(ui::MainWindow& window, ui::NewMeasurementDialog& newDialog,
                    capture::CaptureSession& session, chart::CurveChart& chart,
                    storage::MeasurementDatabase& database, MeasurementListSelection& selection,
                    const ShownReadout& shown, ui::ErrorDisplay& errors, QObject* parent = nullptr);

    void NewClick();
    // The New dialog's OK with every box filled; raises when the upper limit shown is no
    // number, and the dialog stays open.
    void RzBitBtn1Click();
    void StartClick();
    void PauseClick();
    void StopClick();
    void SaveClick();
    // The window is to close: with unsaved samples the operator saves, discards or keeps the
    // test (kept, the window stays); otherwise the close question. True lets the window close.
    bool ConfirmClose();

private:
    // Save, with the "Save OK" box; false when the test was not saved.
    bool Save();
    // The test has unsaved samples and is to go: Save (a running test stops first), Discard,
    // or Cancel. True when the test is gone, saved or dropped; an error saving is shown.
    bool SaveOrDiscard();
    // "Canel": the test is dropped and the chart reset.
    void Drop();
    // The unit panel shows the unit of the test on the chart.
    void ShowChartUnit();
    void ResetChart();

    ui::MainWindow& FWindow;
    ui::NewMeasurementDialog& FNewDialog;
    capture::CaptureSession& FSession;
    chart::CurveChart& FChart;
    storage::MeasurementDatabase& FDatabase;
    MeasurementListSelection& FSelection;
    const ShownReadout& FShown;
    ui::ErrorDisplay& FErrors;
    QDateTime FStartedAt;
};

} // namespace gauge::form
