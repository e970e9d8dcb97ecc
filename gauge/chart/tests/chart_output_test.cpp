/*
 * Checks the chart's picture and print output with outside readers: Python with PIL opens the
 * saved JPEG and the rasterised page, and the poppler tools pdftotext and pdftoppm read the
 * printed PDF. The ChartOutput fixture shows a 720 by 420 chart with 600 samples of a sine over
 * 119.8 s, plus a temporary folder for the files that is removed with the fixture. Some tests
 * first hover over the plot, to check that the readout stays out of pictures and pages yet is back
 * on screen afterwards.
 */
#include "chart/curve_chart.h"
#include "chart/elapsed_time_ticker.h"
#include "chart_test_support.h"

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace gauge::chart {
namespace {

using testing::RunProgram;
using testing::RunPython;

constexpr double Seconds = 1.0 / time_base::SecondsPerDay;

class ChartOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        chart.resize(720, 420);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        // With the limit 10.6 the value axis starts at -12.72 to 12.72, 1.2 times the limit, so
        // the sine's peaks of plus and minus 8 stay inside it.
        chart.ResetForMeasurement(10.6);
        for (int k = 1; k <= 600; ++k)
            chart.AddSample(0.2 * (k - 1) * Seconds, 8.0 * std::sin(k / 40.0), 10.6, 4.2);
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Puts the pointer on the plot's centre and requires a readout, so the tests after it really
    // have one to keep out.
    void HoverOverThePlot() {
        const QPoint at = chart.axisRect()->rect().center();
        QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&chart, &move);
        ASSERT_FALSE(chart.HoverText().isEmpty());
    }

    QTemporaryDir dir;
    CurveChart chart;
};

TEST_F(ChartOutput, WritesAProgressiveJpegOfTheChartsSizeThatAnotherReaderOpens) {
    const QString path = Path("chart.jpg");
    ASSERT_TRUE(chart.SaveJpeg(path)) << chart.ErrorText().toStdString();
    // The script prints format, width, height, mode and a 0 or 1 progressive flag; PIL reports
    // progressive JPEGs under the info key 'progressive' or 'progression', so either one counts.
    const auto read = RunPython(
        QStringLiteral(
            "import sys\n"
            "from PIL import Image\n"
            "im = Image.open(sys.argv[1])\n"
            "print(im.format, im.size[0], im.size[1], im.mode,\n"
            "      int(bool(im.info.get('progressive') or im.info.get('progression'))))\n"),
        QStringList{path});
    ASSERT_EQ(read.ExitCode, 0) << read.Err.toStdString();
    // The picture has the widget's own size in pixels and is RGB.
    EXPECT_EQ(read.Out.trimmed(),
              QStringLiteral("JPEG %1 %2 RGB 1").arg(chart.width()).arg(chart.height()));
    EXPECT_TRUE(chart.ErrorText().isEmpty());
}

TEST_F(ChartOutput, LeavesTheHoverReadoutOutOfThePicture) {
    ASSERT_TRUE(chart.SaveJpeg(Path("plain.jpg")));
    HoverOverThePlot();
    const QString readout = chart.HoverText();
    ASSERT_TRUE(chart.SaveJpeg(Path("hovered.jpg")));
    QFile plain(Path("plain.jpg")), hovered(Path("hovered.jpg"));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly) && hovered.open(QIODevice::ReadOnly));
    // Byte-equal files show the readout was hidden while the picture was taken.
    EXPECT_TRUE(plain.readAll() == hovered.readAll());
    EXPECT_EQ(chart.HoverText(), readout); // and it is back on screen afterwards
}

TEST_F(ChartOutput, ReportsAPictureThatCannotBeWritten) {
    const QString existing = Path("kept.jpg");
    // A file in a folder that does not exist and a path that is itself a folder both fail, and the
    // error text names the path each time.
    for (const QString& path : {Path("no/such/folder/chart.jpg"), dir.path()}) {
        EXPECT_FALSE(chart.SaveJpeg(path)) << path.toStdString();
        EXPECT_TRUE(chart.ErrorText().contains(path)) << chart.ErrorText().toStdString();
    }
    // A good save after the failures clears the error text.
    ASSERT_TRUE(chart.SaveJpeg(existing));
    EXPECT_TRUE(chart.ErrorText().isEmpty());
}

TEST_F(ChartOutput, PrintsWhatTheChartShowsOnAPage) {
    HoverOverThePlot();
    const QString pdf = Path("chart.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    chart.PrintTo(printer);

    // The page carries the chart's texts: the time labels and the legend.
    const auto text = RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    // A time-axis label at two minutes, inside the 119.8 s of samples.
    EXPECT_TRUE(text.Out.contains(QStringLiteral("00:02:00"))) << text.Err.toStdString();
    EXPECT_TRUE(text.Out.contains(QStringLiteral("Track")));
    EXPECT_TRUE(text.Out.contains(QStringLiteral("Down limit")));
    EXPECT_FALSE(text.Out.contains(chart.HoverText())); // the readout stays on screen

    // Rasterised by poppler, the page is not blank: the dark plot covers a good part of it,
    // inside the margins.
    const auto png = RunProgram(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), pdf, Path("page")});
    ASSERT_EQ(png.ExitCode, 0) << png.Err.toStdString();
    // Converts the page to grey, counts pixels darker than 128 as a share of all pixels, and
    // prints that share with the left and top edges of the box around the dark pixels, as
    // fractions of width and height.
    const auto look = RunPython(
        QStringLiteral(
            "import sys\n"
            "from PIL import Image\n"
            "im = Image.open(sys.argv[1]).convert('L')\n"
            "w, h = im.size\n"
            "dark = sum(1 for p in im.getdata() if p < 128)\n"
            "box = im.point(lambda p: 255 if p < 128 else 0).getbbox()\n"
            "print(round(dark / (w * h), 3), round(box[0] / w, 3), round(box[1] / h, 3))\n"),
        {Path("page.png")});
    ASSERT_EQ(look.ExitCode, 0) << look.Err.toStdString();
    const QStringList figures = look.Out.trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(figures.size(), 3) << look.Err.toStdString();
    EXPECT_GT(figures[0].toDouble(), 0.1);  // share of dark pixels
    EXPECT_GT(figures[1].toDouble(), 0.08); // left margin (1 inch of 8.3 or 8.5)
    EXPECT_GT(figures[2].toDouble(), 0.06); // top margin (1 inch of 11 or 11.7)
}

TEST_F(ChartOutput, PrintPreviewHasTheDesignsSettingsAndShowsThePage) {
    // The test owns the dialog through unique_ptr, so it is destroyed when the test ends.
    std::unique_ptr<QPrintPreviewDialog> dialog(chart.CreatePrintPreview(nullptr));
    const QPrinter& printer = *dialog->printer();
    // The designed settings: document name Untitled and one-inch margins on all four sides.
    EXPECT_EQ(printer.docName(), QStringLiteral("Untitled"));
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
    EXPECT_NEAR(margins.left(), 1.0, 1e-6);
    EXPECT_NEAR(margins.top(), 1.0, 1e-6);
    EXPECT_NEAR(margins.right(), 1.0, 1e-6);
    EXPECT_NEAR(margins.bottom(), 1.0, 1e-6);

    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    dialog->show();
    // Waits up to 10 s for the preview to hold at least one page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->pageCount() >= 1; }, 10000));
    dialog->close();
}

// PrintPreview blocks in a modal dialog. A timer rejects the active modal dialog every 20 ms, so
// the call returns and the test can check that no preview dialog is left as a child of the chart.
TEST_F(ChartOutput, PrintPreviewRunsModallyUntilClosed) {
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start();
    chart.PrintPreview(&chart);
    EXPECT_EQ(chart.findChildren<QPrintPreviewDialog*>().size(), 0); // nothing left behind
}

} // namespace
} // namespace gauge::chart
