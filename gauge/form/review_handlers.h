#pragma once
// The stored tests: View Graph, Redraw, View data, Statistaics and Delte on the selected test,
// and Print and Save as of whatever the chart shows. Each review command leaves the data grid,
// its count and unit cells, the chart and the statistics on the same test; those that change
// the chart, and Delte, are refused while a test is under way, whose chart it is.

#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QRectF;
class QWidget;

namespace gauge::capture {
class CaptureSession;
} // namespace gauge::capture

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
                   const capture::CaptureSession& session, MeasurementListSelection& selection,
                   storage::MeasurementDatabase& database, storage::SampleTableModel& sampleTable,
                   ui::StatisticsDialog& statisticsDialog, exports::ExportDialog& exportDialog,
                   ui::ErrorDisplay& errors, const QLocale& locale = QLocale(),
                   QObject* parent = nullptr);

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
    // No test is under way: the chart is the review's.
    bool ChartIsForReview() const;
    // The selected test read once, with the data grid, its count and unit cells and the
    // statistics dialog's cells on it; none when the list has no row.
    std::shared_ptr<const review::ReviewData> ShowSelected();
    // Clear, then the review scaling.
    static void ApplyReviewScale(chart::CurveChart& chart, const review::ReviewData& data);
    // The whole test at once on the chart, with its unit caption.
    void Draw(const review::ReviewData& data);
    // The views after the list has changed under them (the data grid already let go of its
    // rows): the selected test whole, or nothing.
    void ShowSelectedOrNothing();
    // The selected test as the review draws it, on a chart of its own, for the PDF report.
    void PaintReviewChart(qint64 SID, QPainter& painter, const QRectF& area) const;

    ui::MainWindow& FWindow;
    chart::CurveChart& FChart;
    review::ReplayDriver& FReplay;
    const capture::CaptureSession& FSession;
    MeasurementListSelection& FSelection;
    storage::MeasurementDatabase& FDatabase;
    storage::SampleTableModel& FSampleTable;
    ui::StatisticsDialog& FStatisticsDialog;
    exports::ExportDialog& FExportDialog;
    QLocale FLocale;
    PictureFileChooser FChoosePictureFile;
};

} // namespace gauge::form
