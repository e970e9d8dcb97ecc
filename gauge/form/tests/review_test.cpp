// Stored tests through the window: View Graph, Redraw, View data, Statistaics, Save as, Print
// and Delte.
#include "chart/curve_chart.h"
#include "exports/dialog/export_dialog.h"
#include "main_form_fixture.h"
#include "storage/measurement_database.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <vector>

namespace gauge::testing {
namespace {

class ReviewTest : public MainFormTest {
protected:
    // Tests 1 (100 rows, 0.2 s apart) and 2 (3 rows), saved before the window opens.
    void SetUp() override {
        {
            storage::MeasurementDatabase db(DatabasePath(), QLocale(QLocale::C));
            Save(db, 1, 100, 10.6);
            Save(db, 2, 3, 5.0);
        }
        Open();
        ASSERT_EQ(Grid()->model()->rowCount(), 2);
        Grid()->setCurrentIndex(Grid()->model()->index(0, 0));
        // Timer1 enables the test-list buttons.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Button("查看图表按钮")->isEnabled(); }, WaitMs));
    }

    static void Save(storage::MeasurementDatabase& db, qint64 sid, int rows, double upper) {
        std::vector<float> times;
        std::vector<QString> readings;
        for (int k = 0; k < rows; ++k) {
            times.push_back(0.2f * static_cast<float>(k));
            readings.push_back(QString::number(k % 7 - 3) + QStringLiteral(".000"));
        }
        storage::MeasurementHeader header;
        header.SID = sid;
        header.Name = QStringLiteral("Test %1").arg(sid);
        header.Batch = QStringLiteral("B-0%1").arg(sid);
        header.Unit = QStringLiteral("N.m");
        header.UpperLimit = upper;
        header.LowerLimit = 1.0;
        db.Save({header, {times, readings}});
    }

    QTableView* Grid() { return Find<QTableView>("RzDBGrid1"); }
    int Drawn() { return form->Chart().Graph(chart::Force)->dataCount(); }
};

TEST_F(ReviewTest, ViewGraphDrawsTheSelectedTestWholeOnItsOwnTimes) {
    Click("查看图表按钮");
    EXPECT_EQ(Find<QLineEdit>("RzEdit2")->text(), QStringLiteral("100"));
    EXPECT_EQ(Find<QLineEdit>("记录单位显示")->text(), QStringLiteral("N.m"));
    EXPECT_EQ(Find<QLabel>("曲线单位显示1")->text(), QStringLiteral("N.m"));
    EXPECT_EQ(Drawn(), 100);
    chart::CurveChart& chart = form->Chart();
    EXPECT_NEAR(chart.xAxis->range().size() * 86400.0, 19.8, 1e-6);
    // U = 11 for an upper limit of 10.6; the limit lines stay at 10.6.
    EXPECT_NEAR(chart.yAxis->range().lower, -13.2, 1e-9);
    EXPECT_NEAR(chart.yAxis->range().upper, 13.2, 1e-9);
    EXPECT_DOUBLE_EQ(chart.Graph(chart::UpperPositive)->data()->begin()->value, 10.6);
}

TEST_F(ReviewTest, RedrawLocksTheListAndViewGraphEndsItWithTheWholeCurve) {
    Click("重绘图表按钮");
    EXPECT_FALSE(Grid()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Drawn() >= 5; }, WaitMs));
    EXPECT_LT(Drawn(), 100);
    Click("查看图表按钮");
    EXPECT_TRUE(Grid()->isEnabled());
    EXPECT_FALSE(form->Replay().isRunning());
    EXPECT_EQ(Drawn(), 100);

    // A replay left to itself ends with every row drawn and the list free.
    Grid()->setCurrentIndex(Grid()->model()->index(1, 0));
    Click("重绘图表按钮");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Grid()->isEnabled(); }, WaitMs));
    EXPECT_EQ(Drawn(), 3);
}

TEST_F(ReviewTest, ViewDataShowsThePanelWithTheTestsRowsAndClosesAgain) {
    Click("查看数据按钮");
    QWidget* panel = Find("RzPanel6");
    EXPECT_TRUE(panel->isVisible());
    QTableView* rows = Find<QTableView>("RzDBGrid2");
    while (rows->model()->canFetchMore({}))
        rows->model()->fetchMore({});
    EXPECT_EQ(rows->model()->rowCount(), 100);
    EXPECT_EQ(Find<QLineEdit>("RzEdit2")->text(), QStringLiteral("100"));
    EXPECT_EQ(Drawn(), 100);
    const QWidget* chart = Find("曲线显示");
    EXPECT_EQ(Find<QLabel>("曲线单位显示1")->x(), chart->x() + 2);

    Click("RzBitBtn22");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Find<QLabel>("曲线单位显示1")->x(), chart->x() + 2);
}

TEST_F(ReviewTest, StatistaicsShowsTheFiguresOfTheSelectedTest) {
    ui::StatisticsDialog& dialog = form->Frm_TongJi();
    AnswerModal(
        dialog, [&] { Click("统计信息按钮"); }, [&] { dialog.close(); });
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("RzEdit17"))->text(),
              QStringLiteral("100"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("RzEdit4"))->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("RzEdit2"))->text(),
              QStringLiteral("10.6"));
}

TEST_F(ReviewTest, SaveAsWritesAJpegAndTellsWhenItCannot) {
    Click("查看图表按钮");
    const QString picture = directory.filePath(QStringLiteral("chart.jpg"));
    form->Review().SetPictureFileChooser([&](QWidget*) { return picture; });
    Click("按钮_另存为");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xD8", 2));
    EXPECT_TRUE(boxes.shown.empty());

    form->Review().SetPictureFileChooser(
        [&](QWidget*) { return directory.filePath(QStringLiteral("missing/chart.jpg")); });
    Click("按钮_另存为");
    EXPECT_TRUE(WaitForBox(QStringLiteral("Could not write the picture")));

    const int before = static_cast<int>(boxes.shown.size());
    form->Review().SetPictureFileChooser([](QWidget*) { return QString(); });
    Click("按钮_另存为");
    QApplication::processEvents();
    EXPECT_EQ(static_cast<int>(boxes.shown.size()), before);
}

TEST_F(ReviewTest, PrintOpensThePreviewOfTheChart) {
    Click("查看图表按钮");
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            shown = preview->inherits("QPrintPreviewDialog");
            preview->close();
        }
    });
    poll.start(20);
    Click("按钮_打印");
    EXPECT_TRUE(shown);
}

TEST_F(ReviewTest, ExportDataStopsAReplayAndSetsTheHeaderLineAndSheetTitleOfTheTest) {
    exports::ExportDialog& dialog = form->QExport4Dialog1();
    Click("重绘图表按钮");
    AnswerModal(
        dialog, [&] { Click("导出数据按钮"); }, [&] { dialog.close(); });
    EXPECT_FALSE(form->Replay().isRunning());
    EXPECT_TRUE(Grid()->isEnabled());
    EXPECT_EQ(dialog.HeaderLines(), QStringList{QStringLiteral("B-01")});
    EXPECT_EQ(dialog.SheetTitle(), QStringLiteral("Test 1"));
    const QLineEdit* file = dialog.findChild<QLineEdit*>(QStringLiteral("fileEdit"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->text().endsWith(QStringLiteral("/Test 1.xlsx")))
        << file->text().toStdString();

    // Exporting again leaves exactly one header line, the batch of the test exported last.
    Grid()->setCurrentIndex(Grid()->model()->index(1, 0));
    AnswerModal(
        dialog, [&] { Click("导出数据按钮"); }, [&] { dialog.close(); });
    EXPECT_EQ(dialog.HeaderLines(), QStringList{QStringLiteral("B-02")});
    EXPECT_EQ(dialog.SheetTitle(), QStringLiteral("Test 2"));
    // The file proposed is the test's own, not the previous one's.
    EXPECT_TRUE(file->text().endsWith(QStringLiteral("/Test 2.xlsx")))
        << file->text().toStdString();
}

TEST_F(ReviewTest, DelteAsksAndTheButtonsFollowTheLastRow) {
    // Cancel, the default, keeps the test.
    Click("删除数据按钮");
    EXPECT_EQ(Grid()->model()->rowCount(), 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].request.Text, QStringLiteral("确定要删除当前测试记录吗？"));

    boxes.answer = [](const ui::MessageBoxRequest&) { return QMessageBox::Ok; };
    Click("删除数据按钮");
    EXPECT_EQ(Grid()->model()->rowCount(), 1);
    EXPECT_EQ(Python(QStringLiteral("print(db.execute('SELECT count(*) FROM 测试数据 WHERE "
                                    "SID=1').fetchone()[0])")),
              QStringLiteral("0"));
    Click("删除数据按钮");
    EXPECT_EQ(Grid()->model()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Button("删除数据按钮")->isEnabled(); }, 1000));
    EXPECT_FALSE(Button("查看图表按钮")->isEnabled());
}

} // namespace
} // namespace gauge::testing
