#include "export_runner.h"

#include "export_error.h"

#include <QImage>
#include <QPainter>

namespace gauge::exports {

ChartPainter RecordedChart(const ChartPainter& painter, const QSizeF& size) {
    // A picture, not a recording of paint commands: replayed at another resolution, a recorded
    // text keeps its physical size while the lines scale, and the two no longer fit.
    constexpr double Sharpness = 2.5; // about 300 dots per inch across a report's page
    auto image = std::make_shared<QImage>((size * Sharpness).toSize(), QImage::Format_RGB32);
    image->setDevicePixelRatio(Sharpness);
    image->fill(Qt::white);
    {
        QPainter recorder(image.get());
        recorder.setRenderHint(QPainter::Antialiasing);
        painter(recorder, QRectF(QPointF(0, 0), size));
    }
    return [image, size](QPainter& target, const QRectF& area) {
        // The same shape at any size, centred in the rectangle.
        const QSizeF fitted = size.scaled(area.size(), Qt::KeepAspectRatio);
        target.drawImage(
            QRectF(area.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), *image);
    };
}

ExportRunner::ExportRunner(QObject* parent) : QObject(parent) {}

ExportRunner::~ExportRunner() {
    if (FThread) {
        FCancel = true;
        FThread->wait();
    }
}

QSizeF ExportRunner::ChartSize() {
    return {1000, 550};
}

void ExportRunner::Start(ExportJob job) {
    if (FThread)
        return;
    FCancel = false;
    FResult = {};
    FError.clear();
    // Only the report shows the chart: no other format pays for its picture.
    ChartPainter& chart = job.Subject.Chart;
    chart = chart && job.Format == ExportFormat::PdfReport ? RecordedChart(chart, ChartSize())
                                                           : nullptr;

    FThread.reset(QThread::create([this, job = std::move(job)] {
        int lastPercent = -1;
        auto progress = [&](qint64 done, qint64 total) {
            const int percent = total > 0 ? int(done * 100 / total) : 100;
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progressed(done, total); }, Qt::QueuedConnection);
        };
        try {
            FResult = ExportMeasurement(job, progress, &FCancel);
        } catch (const ExportError& error) {
            FError = error.Message();
        } catch (const std::exception& error) {
            FError = QString::fromStdString(error.what());
        }
    }));
    connect(FThread.get(), &QThread::finished, this, &ExportRunner::Finished, Qt::QueuedConnection);
    FThread->start();
}

void ExportRunner::Cancel() {
    FCancel = true;
}

void ExportRunner::Finished() {
    if (!FThread)
        return;
    FThread->wait();
    FThread.reset();
    emit finished(FResult.Written, FResult.RowCount, FError);
}

} // namespace gauge::exports
