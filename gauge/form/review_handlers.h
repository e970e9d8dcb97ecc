#pragma once
// The stored tests: View Graph, Redraw, View data, Statistaics and Delte on the selected test,
// and Print and Save as of whatever the chart shows.

#include "form_parts.h"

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

namespace gauge::review {
struct ReviewData;
} // namespace gauge::review

namespace gauge::form {

class ReviewHandlers : public QObject {
    Q_OBJECT
public:
    explicit ReviewHandlers(FormParts& parts, QObject* parent = nullptr);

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

    FormParts& F;
    PictureFileChooser FChoosePictureFile;
};

} // namespace gauge::form
