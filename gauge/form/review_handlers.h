#pragma once
// The stored tests: View Graph, Redraw, View data, Statistaics and Delte on the selected test,
// and Print and Save as of whatever the chart shows.

#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QRectF;
class QWidget;

namespace gauge::chart {
class CurveChart;
} // namespace gauge::chart

namespace gauge::exports {
class ExportDialog;
} // namespace gauge::exports

namespace gauge::review {
class ReplayDriver;
struct ReviewData;
} // namespace gauge::review

namespace gauge::storage {
class MeasurementDatabase;
class SampleTableModel;
} // namespace gauge::storage

namespace gauge::ui {
class ErrorDisplay;
class MainWindow;
class StatisticsDialog;
} // namespace gauge::ui

namespace gauge::form {

class MeasurementListSelection;

class ReviewHandlers : public QObject {
    Q_OBJECT
public:
    ReviewHandlers(ui::MainWindow& window, chart::CurveChart& chart, review::ReplayDriver& replay,
                   MeasurementListSelection& selection, storage::MeasurementDatabase& database,
                   storage::SampleTableModel& sampleTable, ui::StatisticsDialog& statisticsDialog,
                   exports::ExportDialog& exportDialog, ui::ErrorDisplay& errors,
                   const QLocale& locale = QLocale(), QObject* parent = nullptr);

    void ViewGraphClick();
    void RedrawClick();
    void ViewDataClick();
    void StatisticsClick();
    void DeleteClick();
    void ExportClick();
    void PrintClick();
    void SaveAsClick();

    // Asks where to save the chart's picture; empty when cancelled. Tests put in their own.
    using PictureFileChooser = std::function<QString(QWidget* parent)>;
    void SetPictureFileChooser(PictureFileChooser chooser) {
        FChoosePictureFile = std::move(chooser);
    }

private:
    // The selected test read once, its figures in the statistics dialog's cells.
    std::shared_ptr<const review::ReviewData> ReadSelected();
    // Clear, then the review scaling.
    static void ApplyReviewScale(chart::CurveChart& chart, const review::ReviewData& data);
    void ShowCountAndUnit(const review::ReviewData& data);
    // The whole test at once on the chart, with its unit caption.
    void Draw(const review::ReviewData& data);
    // The selected test as the review draws it, on a chart of its own, for the PDF report.
    void PaintReviewChart(qint64 SID, QPainter& painter, const QRectF& area) const;

    ui::MainWindow& FWindow;
    chart::CurveChart& FChart;
    review::ReplayDriver& FReplay;
    MeasurementListSelection& FSelection;
    storage::MeasurementDatabase& FDatabase;
    storage::SampleTableModel& FSampleTable;
    ui::StatisticsDialog& FStatisticsDialog;
    exports::ExportDialog& FExportDialog;
    QLocale FLocale;
    PictureFileChooser FChoosePictureFile;
};

} // namespace gauge::form
