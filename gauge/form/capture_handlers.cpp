/*
 * Connects the main window's capture buttons and the new-test dialog to the capture session, the
 * chart, the database and the test list. Each button handler runs inside Guarded, so a thrown
 * error reaches the error display. State changes in the session redraw the buttons, and its
 * full-buffer and notice messages are shown through a queued connection. Each successful Start
 * sets FStartedAt, which Save later writes into the record's origin. ConfirmClose lets the window
 * ask before it quits with unsaved samples.
 */
#include "capture_handlers.h"

#include "capture/capture_session.h"
#include "chart/curve_chart.h"
#include "guarded.h"
#include "measurement_list_selection.h"
#include "measurement_origin.h"
#include "shown_readout.h"
#include "storage/measurement_database.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/new_measurement_dialog.h"
#include "work_progress.h"

#include <QDateTime>
#include <functional>

namespace gauge::form {

CaptureHandlers::CaptureHandlers(ui::MainWindow& window, ui::NewMeasurementDialog& newDialog,
                                 capture::CaptureSession& session, chart::CurveChart& chart,
                                 storage::MeasurementDatabase& database,
                                 MeasurementListSelection& selection, const ShownReadout& shown,
                                 ui::ErrorDisplay& errors, QObject* parent)
    : QObject(parent), FWindow(window), FNewDialog(newDialog), FSession(session), FChart(chart),
      FDatabase(database), FSelection(selection), FShown(shown), FErrors(errors) {
    // One table of signal and handler pairs, each connected the same way.
    const struct {
        void (ui::MainWindow::*signal)();
        void (CaptureHandlers::*handler)();
    } buttons[] = {
        {&ui::MainWindow::newClicked, &CaptureHandlers::NewClick},
        {&ui::MainWindow::startClicked, &CaptureHandlers::StartClick},
        {&ui::MainWindow::pauseClicked, &CaptureHandlers::PauseClick},
        {&ui::MainWindow::stopClicked, &CaptureHandlers::StopClick},
        {&ui::MainWindow::saveClicked, &CaptureHandlers::SaveClick},
    };
    for (const auto& entry : buttons)
        connect(&window, entry.signal, this,
                Guarded(errors, [this, h = entry.handler] { (this->*h)(); }));
    // The hook runs RzBitBtn1Click when the dialog is confirmed.
    newDialog.SetConfirmHook([this] { RzBitBtn1Click(); });
    connect(&session, &capture::CaptureSession::stateChanged, this,
            [this] { FWindow.ApplyCaptureButtons(FSession.Buttons()); });
    // Told once the handler that filled the buffers (or saw the reply) has returned.
    for (const auto signal :
         {&capture::CaptureSession::captureFull, &capture::CaptureSession::notice})
        connect(
            &session, signal, this, [&errors](const QString& message) { errors.Show(message); },
            Qt::QueuedConnection);
    // Sets the buttons for the current state before the first stateChanged arrives.
    window.ApplyCaptureButtons(session.Buttons());
}

void CaptureHandlers::NewClick() {
    // The button reads "New" while no test is under way, "Canel" otherwise.
    if (FSession.State() == capture::MeasurementState::Idle) {
        // While offline the button does nothing.
        if (!FShown.Online)
            return;
        FNewDialog.ClearInputs();
        FNewDialog.exec();
        return;
    }
    // During a test, unsaved samples lead to the save-or-discard question; otherwise the test is
    // dropped at once.
    if (FSession.HasUnsavedSamples())
        SaveOrDiscard();
    else
        Drop();
}

void CaptureHandlers::RzBitBtn1Click() {
    // The chart is cleared before the limit is read, as it always was: a limit that is no
    // number leaves a cleared chart and the dialog open.
    FChart.Clear();
    // ConfirmNew gets the dialog's texts, the shown upper limit and the last stored sid. It
    // returns no range when the limit is rejected.
    const auto range = FSession.ConfirmNew(
        {FNewDialog.Name(), FNewDialog.Batch(), FNewDialog.Description(), FNewDialog.Operator()},
        FShown.Texts.UpperLimit, FDatabase.LastSid());
    if (!range)
        return;
    // Only a confirmed test updates the database actor, the list selection and the chart's Y axis.
    FDatabase.SetActor({StationName(), FNewDialog.Operator()});
    FSelection.SelectLast();
    FChart.SetYSpan(range->Span);
    FChart.SetYMin(range->Min);
    ShowChartUnit();
}

void CaptureHandlers::StartClick() {
    // The time is read before Start but kept only when Start succeeds. A refused start changes
    // neither the time nor the chart.
    const QDateTime now = QDateTime::currentDateTime();
    if (!FSession.Start())
        return;
    FStartedAt = now;
    ResetChart();
}

void CaptureHandlers::PauseClick() {
    FSession.PauseOrContinue();
}

void CaptureHandlers::StopClick() {
    FSession.Stop();
}

void CaptureHandlers::SaveClick() {
    Save();
}

bool CaptureHandlers::ConfirmClose() {
    // True lets the window close. With unsaved samples it follows the save-or-discard answer;
    // otherwise it follows the quit question.
    return FSession.HasUnsavedSamples() ? SaveOrDiscard() : FWindow.ConfirmQuit();
}

bool CaptureHandlers::Save() {
    const logic::DisplayTexts& shown = FShown.Texts;
    bool saved = false;
    {
        // The progress window lives only in this block, so it is gone before the success box
        // appears.
        WorkProgress progress(&FWindow, QStringLiteral("Saving the test..."));
        saved = FSession.Save({shown.Unit, shown.UpperLimit, shown.LowerLimit},
                              FDatabase.SavedAtText(QDateTime::currentDateTime()),
                              [&](const storage::MeasurementRecord& record) {
                                  // The session's record is copied so its origin can be filled
                                  // here from the shown readout, the operator, FStartedAt and the
                                  // current time as the end.
                                  storage::MeasurementRecord kept = record;
                                  kept.Origin =
                                      OriginNow(FShown, FSession.Texts().Operator, FStartedAt);
                                  kept.Origin.EndedAt = QDateTime::currentDateTime();
                                  // std::ref hands over the progress object itself rather than a
                                  // copy, so the database reports into the open window.
                                  FDatabase.Save(kept, std::ref(progress));
                              });
    }
    if (!saved)
        return false;
    FSelection.Refresh(FSelection.RowCount());
    FWindow.Boxes().Ask(&FWindow, ui::messages::SaveOk());
    return true;
}

bool CaptureHandlers::SaveOrDiscard() {
    const auto answer = FWindow.Boxes().Ask(
        &FWindow,
        ui::messages::UnsavedMeasurementQuestion(FSession.Texts().Name, FSession.SampleCount()));
    if (answer == QMessageBox::Discard) {
        Drop();
        return true;
    }
    // Any other answer, such as closing the box, drops nothing and returns false, so a close is
    // refused.
    if (answer != QMessageBox::Save)
        return false;
    // Save takes a paused test, so a test still taking samples pauses first.
    if (FSession.IsRunning())
        FSession.PauseOrContinue();
    bool saved = false;
    // saved stays false unless Save runs to its end and returns true.
    FErrors.Guard([&] { saved = Save(); });
    return saved;
}

void CaptureHandlers::Drop() {
    // The chart is reset only when the session actually cancelled.
    if (FSession.Cancel())
        ResetChart();
}

void CaptureHandlers::ShowChartUnit() {
    FWindow.ShowChartUnit(FShown.Texts.Unit);
}

void CaptureHandlers::ResetChart() {
    ShowChartUnit();
    // The chart is rescaled for the upper limit in the gauge's last reply.
    FChart.ResetForMeasurement(FShown.LastReply.UpperLimit);
}

} // namespace gauge::form
