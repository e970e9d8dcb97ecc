#include "review_handlers.h"

#include "chart/curve_chart.h"
#include "exports/dialog/export_dialog.h"
#include "guarded.h"
#include "measurement_list_selection.h"
#include "review/replay_driver.h"
#include "review/review_data.h"
#include "storage/sample_table_model.h"
#include "ui/main_window.h"
#include "ui/main_window_controls.h"
#include "ui/messages.h"
#include "ui/statistics_dialog.h"
#include "work_progress.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace gauge::form {
namespace {

// The chart of the PDF report is drawn at this size and scaled onto the page.
constexpr QSize ReportChartSize(1200, 700);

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

ReviewHandlers::ReviewHandlers(FormParts& parts, QObject* parent)
    : QObject(parent), F(parts), FChoosePictureFile(ChooseJpegFile) {
    ui::ErrorDisplay& errors = F.Errors;
    ui::MainWindow& window = F.Window;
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

    // The selected test cannot change while it is replayed.
    QTableView* measurementList = window.Controls().RzDBGrid1;
    connect(&F.Replay, &review::ReplayDriver::started, measurementList,
            [measurementList] { measurementList->setEnabled(false); });
    connect(&F.Replay, &review::ReplayDriver::finished, measurementList,
            [measurementList] { measurementList->setEnabled(true); });
    connect(&F.Replay, &review::ReplayDriver::rowReady, this,
            [this](double x, double reading, double upperLimit, double lowerLimit) {
                F.Chart.AddReplayPoint(x, reading, upperLimit, lowerLimit);
            });
}

std::shared_ptr<const review::ReviewData> ReviewHandlers::ReadSelected() {
    const auto SID = F.Selection.SID();
    if (!SID)
        return nullptr;
    WorkProgress progress(&F.Window, QStringLiteral("Reading the test..."));
    auto data = std::make_shared<review::ReviewData>(
        review::ReadReviewData(F.Database, *SID, F.Locale, std::ref(progress)));
    F.Frm_TongJi.SetValues(data->Texts);
    return data;
}

void ReviewHandlers::ApplyReviewScale(chart::CurveChart& chart, const review::ReviewData& data) {
    chart.Clear();
    chart.SetYSpan(data.Scale.YSpan);
    chart.SetYMin(data.Scale.YMin);
    chart.SetXSpan(data.Scale.XSpan);
    chart.SetXMin(data.Scale.XMin);
}

void ReviewHandlers::ShowCountAndUnit(const review::ReviewData& data) {
    F.Window.Controls().RzEdit2->setText(data.CountText());
    F.Window.Controls().DataUnit->setText(data.UnitText());
}

void ReviewHandlers::Draw(const review::ReviewData& data) {
    ApplyReviewScale(F.Chart, data);
    F.Window.Controls().ChartUnit->setText(data.UnitText());
    F.Chart.DrawMeasurement(data.x, data.Readings, data.Header.UpperLimit, data.Header.LowerLimit);
}

void ReviewHandlers::PaintReviewChart(qint64 SID, QPainter& painter, const QRectF& area) const {
    const review::ReviewData data = review::ReadReviewData(F.Database, SID, F.Locale);
    chart::CurveChart chart(nullptr, F.Locale);
    chart.resize(ReportChartSize);
    ApplyReviewScale(chart, data);
    chart.DrawMeasurement(data.x, data.Readings, data.Header.UpperLimit, data.Header.LowerLimit);
    chart.PrintTo(painter, area);
}

void ReviewHandlers::ViewGraphClick() {
    // A replay in progress ends here; this draws the whole test at once instead.
    F.Replay.stop();
    const auto data = ReadSelected();
    if (!data)
        return;
    ShowCountAndUnit(*data);
    Draw(*data);
}

void ReviewHandlers::RedrawClick() {
    F.Replay.stop();
    const auto data = ReadSelected();
    if (!data)
        return;
    ApplyReviewScale(F.Chart, *data);
    F.Window.Controls().ChartUnit->setText(data->UnitText());
    F.Replay.start(data);
}

void ReviewHandlers::ViewDataClick() {
    F.Replay.stop();
    F.Window.ShowDataPanel();
    const auto SID = F.Selection.SID();
    if (!SID)
        return;
    F.SampleTable.ApplyFilter(*SID);
    const auto data = ReadSelected();
    if (!data)
        return;
    ShowCountAndUnit(*data);
    F.Window.PlaceUnitPanel();
    Draw(*data);
}

void ReviewHandlers::StatisticsClick() {
    if (ReadSelected())
        F.Frm_TongJi.exec();
}

void ReviewHandlers::DeleteClick() {
    F.Replay.stop();
    const auto SID = F.Selection.SID();
    if (!SID || F.Boxes.Ask(&F.Window, ui::messages::DeleteQuestion()) != QMessageBox::Ok)
        return;
    // The data grid lets go of the rows before they go.
    F.SampleTable.Clear();
    F.Database.Delete(*SID);
    F.Selection.Refresh(F.Selection.CurrentRow());
}

void ReviewHandlers::ExportClick() {
    F.Replay.stop();
    const auto SID = F.Selection.SID();
    if (!SID)
        return;
    const auto header = F.Database.ReadHeader(*SID);
    if (!header)
        return;
    exports::ExportDialog& dialog = F.QExport4Dialog1;
    dialog.ClearHeaderLines();
    dialog.AddHeaderLine(header->Batch);
    dialog.SetSheetTitle(header->Name);
    dialog.SetSource(F.Database, *SID);
    dialog.SetChartPainter([this, SID = *SID](QPainter& painter, const QRectF& area) {
        PaintReviewChart(SID, painter, area);
    });
    dialog.exec();
}

void ReviewHandlers::PrintClick() {
    F.Chart.PrintPreview(&F.Window);
}

void ReviewHandlers::SaveAsClick() {
    const QString file = FChoosePictureFile(&F.Window);
    if (file.isEmpty())
        return;
    if (!F.Chart.SaveJpeg(file))
        throw std::runtime_error(F.Chart.ErrorText().toStdString());
}

} // namespace gauge::form
