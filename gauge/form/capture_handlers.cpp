#include "capture_handlers.h"

#include "capture/capture_session.h"
#include "chart/curve_chart.h"
#include "guarded.h"
#include "link/gauge_link.h"
#include "measurement_list_selection.h"
#include "storage/measurement_database.h"
#include "storage/measurement_list_model.h"
#include "ui/main_window.h"
#include "ui/main_window_controls.h"
#include "ui/messages.h"
#include "ui/new_measurement_dialog.h"
#include "work_progress.h"

#include <QLabel>
#include <QPushButton>
#include <functional>

namespace gauge::form {
namespace {

capture::ShownTexts ShownTextsOf(const ui::MainWindowControls& c) {
    return {c.UnitDisplay->text(), c.UpperLimitDisplay->text(), c.LowerLimitDisplay->text()};
}

} // namespace

CaptureHandlers::CaptureHandlers(FormParts& parts, QObject* parent) : QObject(parent), F(parts) {
    ui::ErrorDisplay& errors = F.Errors;
    ui::MainWindow& window = F.Window;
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
    F.Frm_New.SetConfirmHook([this] { RzBitBtn1Click(); });
    connect(&F.Session, &capture::CaptureSession::stateChanged, this,
            [this] { F.Window.ApplyCaptureButtons(F.Session.Buttons()); });
    // Told once the handler that filled the buffers has returned.
    connect(
        &F.Session, &capture::CaptureSession::captureFull, this,
        [&errors](const QString& message) { errors.Show(message); }, Qt::QueuedConnection);
    F.Window.ApplyCaptureButtons(F.Session.Buttons());
}

void CaptureHandlers::NewClick() {
    if (F.Window.Controls().NewButton->text() == QLatin1String("New")) {
        // Online while the Online button is off.
        if (F.Window.Controls().OnlineButton->isEnabled())
            return;
        F.Frm_New.ClearInputs();
        F.Frm_New.exec();
        return;
    }
    if (F.Session.Cancel())
        ResetForMeasurement();
}

void CaptureHandlers::RzBitBtn1Click() {
    // The chart is cleared before the limit is read, as it always was: a limit that is no
    // number leaves a cleared chart and the dialog open.
    F.Chart.Clear();
    const auto range =
        F.Session.ConfirmNew({F.Frm_New.Name(), F.Frm_New.Batch(), F.Frm_New.Description()},
                             F.Window.Controls().UpperLimitDisplay->text(), F.Database.LastSid());
    if (!range)
        return;
    F.Selection.SelectLast();
    F.Chart.SetYSpan(range->Span);
    F.Chart.SetYMin(range->Min);
    ShowChartUnit();
}

void CaptureHandlers::StartClick() {
    if (F.Session.Start())
        ResetForMeasurement();
}

void CaptureHandlers::PauseClick() {
    F.Session.PauseOrContinue();
}

void CaptureHandlers::StopClick() {
    F.Session.Stop();
}

void CaptureHandlers::SaveClick() {
    bool saved = false;
    {
        WorkProgress progress(&F.Window, QStringLiteral("Saving the test..."));
        saved = F.Session.Save(F.Database, ShownTextsOf(F.Window.Controls()),
                               QDateTime::currentDateTime(), std::ref(progress));
    }
    if (!saved)
        return;
    F.Selection.Refresh(F.MeasurementList.rowCount());
    F.Boxes.Ask(&F.Window, ui::messages::SaveOk());
}

void CaptureHandlers::ShowChartUnit() {
    F.Window.Controls().ChartUnit->setText(F.Window.Controls().UnitDisplay->text());
}

void CaptureHandlers::ResetForMeasurement() {
    ShowChartUnit();
    F.Chart.ResetForMeasurement(F.Link.Map().UpperLimit());
}

} // namespace gauge::form
