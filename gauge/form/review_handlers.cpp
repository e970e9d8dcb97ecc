/*
 * Connects the window's review commands to handlers that work on the selected test. They read the
 * test, fill the sample grid, the count, the unit and the statistics, draw it on the chart, replay
 * it row by row, delete it, export it with a report chart, print the chart or save it as JPEG.
 * Every command except export, print and save-as does nothing while the capture session is not
 * idle, and the window's review controls follow the session's state. All commands run through
 * Guarded, so what they raise goes to the error display.
 */
#include "review_handlers.h"

#include "capture/capture_session.h"
#include "chart/curve_chart.h"
#include "exports/dialog/export_dialog.h"
#include "guarded.h"
#include "measurement_list_selection.h"
#include "review/replay_driver.h"
#include "review/review_data.h"
#include "storage/measurement_database.h"
#include "storage/sample_table_model.h"
#include "ui/main_window.h"
#include "ui/messages.h"
#include "ui/statistics_dialog.h"
#include "work_progress.h"

#include <QFileDialog>

namespace gauge::form {
namespace {

// The chart of the PDF report is drawn at this size and scaled onto the page.
constexpr QSize ReportChartSize(1200, 700);

// Returns an empty string when the dialog is cancelled or gives no file. The default suffix adds
// ".jpg" to a name typed without one.
QString ChooseJpegFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Save as"));
    dialog.setObjectName(QStringLiteral("RzSaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setNameFilter(QStringLiteral("jpg(*.jpg)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

ReviewHandlers::ReviewHandlers(ui::MainWindow& window, chart::CurveChart& chart,
                               review::ReplayDriver& replay, const capture::CaptureSession& session,
                               MeasurementListSelection& selection,
                               storage::MeasurementDatabase& database,
                               storage::SampleTableModel& sampleTable,
                               ui::StatisticsDialog& statisticsDialog,
                               exports::ExportDialog& exportDialog, ui::ErrorDisplay& errors,
                               const QLocale& locale, QObject* parent)
    : QObject(parent), FWindow(window), FChart(chart), FReplay(replay), FSession(session),
      FSelection(selection), FDatabase(database), FSampleTable(sampleTable),
      FStatisticsDialog(statisticsDialog), FExportDialog(exportDialog), FLocale(locale),
      FChoosePictureFile(ChooseJpegFile) {
    // Each entry pairs an argument-free window signal with a handler of the same shape, so one
    // loop connects them all.
    const struct {
        void (ui::MainWindow::*signal)();
        void (ReviewHandlers::*handler)();
    } commands[] = {
        {&ui::MainWindow::viewGraphRequested, &ReviewHandlers::ViewGraphClick},
        {&ui::MainWindow::redrawRequested, &ReviewHandlers::RedrawClick},
        {&ui::MainWindow::viewDataRequested, &ReviewHandlers::ViewDataClick},
        {&ui::MainWindow::statisticsRequested, &ReviewHandlers::StatisticsClick},
        {&ui::MainWindow::exportRequested, &ReviewHandlers::ExportClick},
        {&ui::MainWindow::deleteRequested, &ReviewHandlers::DeleteClick},
        {&ui::MainWindow::printClicked, &ReviewHandlers::PrintClick},
        {&ui::MainWindow::saveAsClicked, &ReviewHandlers::SaveAsClick},
    };
    for (const auto& entry : commands)
        connect(&window, entry.signal, this,
                Guarded(errors, [this, h = entry.handler] { (this->*h)(); }));

    // From New on, the chart is the new test's: a replay ends there, and no stored test is
    // drawn into it until the test is saved or cancelled.
    connect(&session, &capture::CaptureSession::stateChanged, this, [this] {
        const bool review = ChartIsForReview();
        if (!review)
            FReplay.stop();
        FWindow.SetChartReviewAllowed(review);
    });
    // Set once here as well, because the state-change connection only fires on later changes.
    FWindow.SetChartReviewAllowed(ChartIsForReview());
    // Replay rows are added to the chart as the replay driver sends them.
    connect(&replay, &review::ReplayDriver::rowReady, this,
            [this](double x, double reading, double upperLimit, double lowerLimit) {
                FChart.AddReplayPoint(x, reading, upperLimit, lowerLimit);
            });
}

bool ReviewHandlers::ChartIsForReview() const {
    return FSession.State() == capture::MeasurementState::Idle;
}

// Returns null and changes nothing when no row is selected. If reading raises, the grid, the
// labels and the statistics keep what they showed. The progress object is passed through std::ref
// so the reader reports into this one, and it is scoped to the read alone.
std::shared_ptr<const review::ReviewData> ReviewHandlers::ShowSelected() {
    const auto SID = FSelection.SID();
    if (!SID)
        return nullptr;
    std::shared_ptr<const review::ReviewData> data;
    {
        WorkProgress progress(&FWindow, QStringLiteral("Reading the test..."));
        data = std::make_shared<review::ReviewData>(
            review::ReadReviewData(FDatabase, *SID, FLocale, std::ref(progress)));
    }
    // The grid shows only this test's samples.
    FSampleTable.ApplyFilter(*SID);
    FWindow.ShowCountAndUnit(data->CountText(), data->UnitText());
    FStatisticsDialog.SetValues(data->Texts);
    return data;
}

void ReviewHandlers::ApplyReviewScale(chart::CurveChart& chart, const review::ReviewData& data) {
    chart.Clear();
    chart.SetYSpan(data.Scale.YSpan);
    chart.SetYMin(data.Scale.YMin);
    chart.SetXSpan(data.Scale.XSpan);
    chart.SetXMin(data.Scale.XMin);
}

void ReviewHandlers::Draw(const review::ReviewData& data) {
    ApplyReviewScale(FChart, data);
    FWindow.ShowChartUnit(data.UnitText());
    FChart.DrawMeasurement(data.X, data.Readings, data.Header.UpperLimit, data.Header.LowerLimit);
}

void ReviewHandlers::ShowSelectedOrNothing() {
    if (const auto data = ShowSelected()) {
        Draw(*data);
        return;
    }
    FChart.Clear();
    FWindow.ShowNoMeasurement();
    FStatisticsDialog.SetValues({});
}

// Reads the test again and draws it on its own chart of a fixed size, so exporting never touches
// the window's chart or a replay on it. The size is then scaled onto the page area.
void ReviewHandlers::PaintReviewChart(qint64 SID, QPainter& painter, const QRectF& area) const {
    const review::ReviewData data = review::ReadReviewData(FDatabase, SID, FLocale);
    chart::CurveChart chart(nullptr, FLocale);
    chart.resize(ReportChartSize);
    ApplyReviewScale(chart, data);
    chart.DrawMeasurement(data.X, data.Readings, data.Header.UpperLimit, data.Header.LowerLimit);
    chart.PrintTo(painter, area);
}

void ReviewHandlers::ViewGraphClick() {
    if (!ChartIsForReview())
        return;
    // A replay in progress ends here; this draws the whole test at once instead.
    FReplay.stop();
    if (const auto data = ShowSelected())
        Draw(*data);
}

// Unlike View Graph, only the scale and the unit are set here; the replay then draws the rows one
// by one.
void ReviewHandlers::RedrawClick() {
    if (!ChartIsForReview())
        return;
    FReplay.stop();
    const auto data = ShowSelected();
    if (!data)
        return;
    ApplyReviewScale(FChart, *data);
    FWindow.ShowChartUnit(data->UnitText());
    FReplay.start(data);
}

void ReviewHandlers::ViewDataClick() {
    if (!ChartIsForReview())
        return;
    FReplay.stop();
    FWindow.ShowDataPanel();
    if (const auto data = ShowSelected())
        Draw(*data);
}

// If test 12 is selected and test 12 is replaying, the replay goes on and the chart is left alone.
// If test 9 is replaying instead, the replay stops and test 12 is drawn whole.
void ReviewHandlers::StatisticsClick() {
    if (!ChartIsForReview())
        return;
    // A replay of this very test goes on under the dialog; anything else on the chart gives
    // way to the test whose figures are shown.
    const auto SID = FSelection.SID();
    const review::ReviewData* replayed = FReplay.current();
    const bool replayingSelected = replayed != nullptr && SID && replayed->Header.SID == *SID;
    if (!replayingSelected)
        FReplay.stop();
    const auto data = ShowSelected();
    if (!data)
        return;
    if (!replayingSelected)
        Draw(*data);
    FStatisticsDialog.exec();
}

// Deletes nothing without a selected test and an Ok to the question.
void ReviewHandlers::DeleteClick() {
    if (!ChartIsForReview())
        return;
    const auto SID = FSelection.SID();
    if (!SID || FWindow.Boxes().Ask(&FWindow, ui::messages::DeleteQuestion()) != QMessageBox::Ok)
        return;
    FReplay.stop();
    // The data grid lets go of the rows before they go.
    FSampleTable.Clear();
    FDatabase.Delete(*SID);
    // The same row index is kept, so the next test takes the deleted one's place. With 3 rows and
    // row 2 deleted, the list has 2 rows and min(2, 1) selects row 1. An emptied list leaves
    // nothing selected, and the next call clears the chart.
    FSelection.Refresh(FSelection.CurrentRow());
    ShowSelectedOrNothing();
}

// Export works on stored tests whatever the session's state; it does not check ChartIsForReview.
void ReviewHandlers::ExportClick() {
    FReplay.stop();
    const auto SID = FSelection.SID();
    if (!SID)
        return;
    // The SID is captured by value, and the report chart is read from the database each time the
    // export paints it.
    FExportDialog.SetSubject(exports::SubjectOf(
        FDatabase, *SID, [this, SID = *SID](QPainter& painter, const QRectF& area) {
            PaintReviewChart(SID, painter, area);
        }));
    FExportDialog.exec();
}

void ReviewHandlers::PrintClick() {
    FChart.PrintPreview(&FWindow);
}

void ReviewHandlers::SaveAsClick() {
    const QString file = FChoosePictureFile(&FWindow);
    if (file.isEmpty())
        return;
    // A failed save raises with the chart's own error text, which Guarded shows.
    if (!FChart.SaveJpeg(file))
        throw std::runtime_error(FChart.ErrorText().toStdString());
}

} // namespace gauge::form
