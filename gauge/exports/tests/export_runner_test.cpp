// Exports on a thread of their own: progress, outcome, cancelling and the chart's replay.
#include "export_test_support.h"
#include "exports/export_runner.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

namespace gauge::exports {
namespace {

using testing::ExportFixture;
using testing::FilesIn;
using testing::Python;

// Waits for the runner's outcome: (written, rows, error).
QVariantList Outcome(QSignalSpy& finished) {
    // If the signal has already fired, no wait is made; otherwise the wait lasts up to 120 s.
    // takeFirst removes the outcome, so the next call in a loop waits for the next export. On a
    // timeout the list comes back empty and the comparison fails.
    EXPECT_TRUE(finished.count() > 0 || finished.wait(120000));
    return finished.isEmpty() ? QVariantList() : finished.takeFirst();
}

// 20000 rows must give no more than 101 progress signals, the last with done equal to the total.
TEST(ExportRunner, ExportsOnItsOwnThreadAndReportsProgress) {
    ExportFixture fixture;
    fixture.SaveLong(1, 20000);
    ExportRunner runner;
    QSignalSpy progressed(&runner, &ExportRunner::progressed);
    QSignalSpy finished(&runner, &ExportRunner::finished);
    runner.Start(fixture.For(1, fixture.Job(ExportFormat::Csv, QStringLiteral("a.csv"))));
    EXPECT_TRUE(runner.IsRunning());

    EXPECT_EQ(Outcome(finished), (QVariantList{true, qint64(20000), QString()}));
    EXPECT_FALSE(runner.IsRunning());
    ASSERT_FALSE(progressed.isEmpty());
    EXPECT_LE(progressed.count(), 101);
    EXPECT_EQ(progressed.last(), (QVariantList{qint64(20000), qint64(20000)}));
    QFile file(fixture.Path(QStringLiteral("a.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 20002 line ends: the header line, the titles and 20000 rows, each ending in "\r\n".
    EXPECT_EQ(file.readAll().count("\r\n"), 20002);
}

// One runner is started again for every format. Each export must finish with 3 rows and a
// non-empty file before the next Start.
TEST(ExportRunner, WritesEveryFormatOnItsThread) {
    ExportFixture fixture;
    fixture.Save({});
    ExportRunner runner;
    QSignalSpy finished(&runner, &ExportRunner::finished);
    for (const ExportFormatInfo& format : ExportFormats()) {
        const QString name = QStringLiteral("out.") + format.Extension;
        runner.Start(fixture.For(1, fixture.Job(format.Format, name)));
        EXPECT_EQ(Outcome(finished), (QVariantList{true, qint64(3), QString()}))
            << format.Name.toStdString();
        EXPECT_GT(QFileInfo(fixture.Path(name)).size(), 0) << format.Name.toStdString();
    }
}

// Cancelling at once on a large XLSX must give written false, 0 rows and no message. The folder
// must hold only the database, with no hidden staged file.
TEST(ExportRunner, CancelLeavesNothingBehind) {
    ExportFixture fixture;
    fixture.SaveLong(1, 100000);
    ExportRunner runner;
    QSignalSpy finished(&runner, &ExportRunner::finished);
    runner.Start(fixture.For(1, fixture.Job(ExportFormat::Xlsx, QStringLiteral("a.xlsx"))));
    runner.Cancel();
    EXPECT_EQ(Outcome(finished), (QVariantList{false, qint64(0), QString()}));
    EXPECT_EQ(FilesIn(fixture.Path(QString())), QStringList{QStringLiteral("db.mdb")});
}

// The database file went away after the test was chosen: the export says so and does not
// create an empty database in its place.
TEST(ExportRunner, ReportsErrorsInItsOutcome) {
    ExportFixture fixture;
    fixture.Save({});
    const ExportJob job = fixture.For(1, fixture.Job(ExportFormat::Csv, QStringLiteral("a.csv")));
    // The job was built by For while the file existed, so the failure comes inside the runner.
    ASSERT_TRUE(QFile::remove(fixture.Db().Path()));
    ExportRunner runner;
    QSignalSpy finished(&runner, &ExportRunner::finished);
    runner.Start(job);
    const QVariantList outcome = Outcome(finished);
    ASSERT_EQ(outcome.size(), 3);
    EXPECT_FALSE(outcome[0].toBool());
    EXPECT_TRUE(outcome[2].toString().contains(QStringLiteral("cannot be found")));
    EXPECT_FALSE(QFile::exists(fixture.Db().Path()));
}

// The painter notes its thread, and the test expects its own thread there, not the export's.
// pdfimages then takes out the chart's picture. It must be at least 1000 pixels wide, dark at a
// quarter of its width and light at three quarters, where the black half ends.
TEST(ExportRunner, PaintsTheChartOnItsOwnThreadAndShowsItInTheReport) {
    ExportFixture fixture;
    fixture.Save({});
    ExportJob job = fixture.Job(ExportFormat::PdfReport, QStringLiteral("r.pdf"));
    QThread* paintedOn = nullptr;
    job.Subject.Chart = [&](QPainter& painter, const QRectF& area) {
        paintedOn = QThread::currentThread();
        // Black on the left half of the chart.
        painter.fillRect(QRectF(area.topLeft(), QSizeF(area.width() / 2, area.height())),
                         Qt::black);
    };
    ExportRunner runner;
    QSignalSpy finished(&runner, &ExportRunner::finished);
    runner.Start(fixture.For(1, job));
    EXPECT_EQ(Outcome(finished), (QVariantList{true, qint64(3), QString()}));
    EXPECT_EQ(paintedOn, QThread::currentThread());
    // The chart's picture taken out of the PDF by pdfimages, looked at by Python's PIL.
    EXPECT_EQ(Python(QStringLiteral(R"(
import glob, os, subprocess, sys
from PIL import Image
subprocess.run(['pdfimages', '-png', sys.argv[1], os.path.join(sys.argv[2], 'chart')], check=True)
image = Image.open(sorted(glob.glob(os.path.join(sys.argv[2], 'chart*.png')))[0]).convert('L')
w, h = image.size
print(w >= 1000, image.getpixel((w // 4, h // 2)) < 64, image.getpixel((3 * w // 4, h // 2)) > 192)
)"),
                     {job.Target, fixture.Path(QString())}),
              QStringLiteral("True True True"));
}

} // namespace
} // namespace gauge::exports
