// Stored tests through the window: View Graph, Redraw, View data, Statistaics, Save as, Print
// and Delte.
#include "chart/curve_chart.h"
#include "exports/dialog/export_dialog.h"
#include "main_form_fixture.h"
#include "storage/measurement_database.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <vector>

namespace gauge::testing {
namespace {

// A test of `rows` samples 0.2 s apart, named "Test SID".
void SaveMeasurement(storage::MeasurementDatabase& db, qint64 sid, int rows, double upper,
                     const QString& unit = QStringLiteral("N.m")) {
    // Sample k is at k × 0.2 s, so 100 rows end at 19.8 s and 3 rows end at 0.4 s.
    std::vector<float> times;
    std::vector<QString> readings;
    for (int k = 0; k < rows; ++k) {
        times.push_back(0.2f * static_cast<float>(k));
        // k % 7 - 3 cycles from -3 to 3, so test 2 reads -3.000, -2.000, -1.000 and test 1 never
        // goes beyond ±3.
        readings.push_back(QString::number(k % 7 - 3) + QStringLiteral(".000"));
    }
    storage::MeasurementHeader header;
    header.SID = sid;
    header.Name = QStringLiteral("Test %1").arg(sid);
    header.Batch = QStringLiteral("B-0%1").arg(sid);
    header.Unit = unit;
    header.UpperLimit = upper;
    header.LowerLimit = 1.0;
    db.Save({header, {times, readings}});
}

class ReviewTest : public MainFormTest {
protected:
    // Tests 1 (100 rows 0.2 s apart, N.m) and 2 (3 rows, kg.cm), saved before the window opens.
    void SetUp() override {
        {
            // The database object is scoped so that it is destroyed before Open reads the same
            // file.
            storage::MeasurementDatabase db(DatabasePath(), QLocale(QLocale::C));
            SaveMeasurement(db, 1, 100, 10.6);
            SaveMeasurement(db, 2, 3, 5.0, QStringLiteral("kg.cm"));
        }
        Open();
        ASSERT_EQ(Grid()->model()->rowCount(), 2);
        // Row 0 holds test 1 while the list is still in saving order.
        SelectRow(0);
        // Timer1 enables the test-list buttons.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Button("查看图表按钮")->isEnabled(); }, WaitMs));
    }

    QTableView* Grid() { return Find<QTableView>("RzDBGrid1"); }
    void SelectRow(int row) { Grid()->setCurrentIndex(Grid()->model()->index(row, 0)); }
    // The number of points in the force graph, which is how many samples of a test are on the
    // chart.
    int Drawn() { return form->Chart().Graph(chart::Force)->dataCount(); }
    // Every row of the data grid, read to the end.
    int SampleRows() {
        QAbstractItemModel* rows = Find<QTableView>("RzDBGrid2")->model();
        // Rows may load in batches. Fetching until canFetchMore is false makes rowCount the test's
        // whole sample count, not just the first batch.
        while (rows->canFetchMore({}))
            rows->fetchMore({});
        return rows->rowCount();
    }
    QString Cell(const char* name) { return Find<QLineEdit>(name)->text(); }
    QString Statistic(const char* name) {
        // Reads the statistics dialog's box whether or not the dialog is shown, so figures can be
        // checked after it has closed.
        return form->Frm_TongJi().findChild<QLineEdit*>(QString::fromUtf8(name))->text();
    }
    // New, the dialog filled and confirmed: a test prepared, the list's buttons then off.
    void PrepareMeasurement() {
        ui::NewMeasurementDialog& dialog = form->Frm_New();
        // The click opens the dialog modally, so the filling and confirming go to AnswerModal
        // instead of running after Click returns.
        AnswerModal(
            dialog, [&] { Click("按钮_新建测试"); },
            [&] {
                for (const char* box : {"名称框", "批次框", "描述框"})
                    dialog.findChild<QLineEdit*>(QString::fromUtf8(box))
                        ->setText(QStringLiteral("Live"));
                dialog.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
            });
        // While a test is prepared the New button reads "Canel", and that label is what confirms
        // the prepared state here.
        ASSERT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("Canel"));
    }
};

TEST_F(ReviewTest, ViewGraphDrawsTheSelectedTestWholeOnItsOwnTimes) {
    Click("查看图表按钮");
    // RzEdit2 shows the sample count of the test drawn: 100 here, 3 for test 2.
    EXPECT_EQ(Find<QLineEdit>("RzEdit2")->text(), QStringLiteral("100"));
    EXPECT_EQ(Find<QLineEdit>("记录单位显示")->text(), QStringLiteral("N.m"));
    EXPECT_EQ(Find<QLabel>("曲线单位显示1")->text(), QStringLiteral("N.m"));
    EXPECT_EQ(Drawn(), 100);
    chart::CurveChart& chart = form->Chart();
    // The axis range is measured in days. Multiplying by 86400 gives seconds: 99 gaps of 0.2 s
    // make 19.8 s.
    EXPECT_NEAR(chart.xAxis->range().size() * 86400.0, 19.8, 1e-6);
    // U = 11 for an upper limit of 10.6; the limit lines stay at 10.6.
    EXPECT_NEAR(chart.yAxis->range().lower, -13.2, 1e-9);
    EXPECT_NEAR(chart.yAxis->range().upper, 13.2, 1e-9);
    EXPECT_DOUBLE_EQ(chart.Graph(chart::UpperPositive)->data()->begin()->value, 10.6);
}

TEST_F(ReviewTest, RedrawLeavesTheListFreeAndViewGraphEndsItWithTheWholeCurve) {
    Click("重绘图表按钮");
    // At least 5 points but fewer than 100 shows the replay draws bit by bit and is caught midway.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Drawn() >= 5; }, WaitMs));
    EXPECT_LT(Drawn(), 100);
    EXPECT_TRUE(Grid()->isEnabled()) << "another test may be picked meanwhile";
    // View Graph during a replay stops it and draws all 100 points at once.
    Click("查看图表按钮");
    EXPECT_FALSE(form->Replay().isRunning());
    EXPECT_EQ(Drawn(), 100);

    // A replay left to itself ends with every row drawn.
    SelectRow(1);
    Click("重绘图表按钮");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Replay().isRunning(); }, WaitMs));
    // Test 2 has only 3 rows, so an unattended replay ends with exactly 3 points.
    EXPECT_EQ(Drawn(), 3);
}

TEST_F(ReviewTest, EveryReviewCommandBringsTheGridTheCellsTheChartAndTheFiguresToTheSelectedTest) {
    const struct {
        const char* button;
        bool opensStatistics;
    } commands[] = {
        {"查看图表按钮", false},
        {"重绘图表按钮", false},
        {"查看数据按钮", false},
        {"统计信息按钮", true},
    };
    // Each command starts with test 1's 100 rows in the data panel and then selects test 2, so any
    // view left stale would still show test 1's figures.
    for (const auto& command : commands) {
        SCOPED_TRACE(command.button);
        // Test 1 in the data panel, then test 2 selected.
        SelectRow(0);
        Click("查看数据按钮");
        ASSERT_EQ(SampleRows(), 100);
        SelectRow(1);

        // The statistics command opens a modal dialog, which must be closed from within
        // AnswerModal for the click to return.
        if (command.opensStatistics) {
            ui::StatisticsDialog& dialog = form->Frm_TongJi();
            AnswerModal(
                dialog, [&] { Click(command.button); }, [&] { dialog.close(); });
        } else {
            Click(command.button);
        }
        // Redraw finishes only when its replay ends, so the checks wait for that before comparing
        // counts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Replay().isRunning(); }, WaitMs));
        EXPECT_EQ(SampleRows(), 3);
        EXPECT_EQ(Cell("RzEdit2"), QStringLiteral("3"));
        EXPECT_EQ(Cell("记录单位显示"), QStringLiteral("kg.cm"));
        EXPECT_EQ(Find<QLabel>("曲线单位显示1")->text(), QStringLiteral("kg.cm"));
        EXPECT_EQ(Drawn(), 3);
        // The statistics box follows the selection even for commands that never opened the dialog.
        EXPECT_EQ(Statistic("RzEdit17"), QStringLiteral("3"));
        EXPECT_EQ(Statistic("RzEdit1"), QStringLiteral("kg.cm"));
    }
}

TEST_F(ReviewTest, StatistaicsDuringAReplayOfTheSameTestLetsTheReplayGoOn) {
    Click("重绘图表按钮");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Drawn() >= 2; }, WaitMs));
    ui::StatisticsDialog& dialog = form->Frm_TongJi();
    AnswerModal(
        dialog, [&] { Click("统计信息按钮"); }, [&] { dialog.close(); });
    // The statistics come from the same test that is being replayed, so the replay keeps drawing.
    EXPECT_TRUE(form->Replay().isRunning());
    EXPECT_LT(Drawn(), 100);
    // The figures cover all 100 rows even though fewer are drawn so far.
    EXPECT_EQ(Statistic("RzEdit17"), QStringLiteral("100"));
}

TEST_F(ReviewTest, ATestUnderWayKeepsItsChartFromTheReview) {
    ASSERT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));
    Click("查看图表按钮"); // test 1 on the chart
    const char* const chartCommands[] = {"查看图表按钮", "重绘图表按钮", "查看数据按钮",
                                         "统计信息按钮", "删除数据按钮"};
    PrepareMeasurement();
    Click("按钮_开始测试");
    // At least two live samples show the test is running before the buttons are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Session().SampleCount() >= 2; }, WaitMs));
    for (const char* name : chartCommands)
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    // Export stays available during a live test, unlike the commands that draw or delete.
    EXPECT_TRUE(Button("导出数据按钮")->isEnabled());

    // Nor does a command that reaches its handler another way draw into the live chart.
    form->Review().ViewGraphClick();
    form->Review().DeleteClick();
    const qsizetype taken = form->Session().SampleCount();
    // Two more live samples give any drawing triggered by those calls time to land before the
    // chart is counted.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->Session().SampleCount() >= taken + 2; }, WaitMs));
    Click("按钮_暂停测试");
    // The chart's count equals the session's, so no stored test's points were mixed in.
    EXPECT_EQ(Drawn(), form->Session().SampleCount()) << "the live samples alone";
    EXPECT_EQ(Grid()->model()->rowCount(), 2);
    EXPECT_TRUE(boxes.shown.empty()) << "no delete question";

    // Saved, the test gives the chart back.
    Click("按钮_结束测试");
    // After saving, the list grows from 2 to 3 tests and the review commands turn back on.
    Click("按钮_保存测试");
    ASSERT_EQ(Grid()->model()->rowCount(), 3);
    for (const char* name : chartCommands)
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
}

TEST_F(ReviewTest, NewEndsAReplayBeforeTheTestsChartStarts) {
    ASSERT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));
    Click("重绘图表按钮");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Drawn() >= 2; }, WaitMs));
    PrepareMeasurement();
    EXPECT_FALSE(form->Replay().isRunning());
    // The replayed points are cleared, so the new test's chart starts empty.
    EXPECT_EQ(Drawn(), 0);

    Click("按钮_开始测试");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Session().SampleCount() >= 3; }, WaitMs));
    Click("按钮_暂停测试");
    // Only live samples are on the chart, meaning the replay did not keep adding rows after New.
    EXPECT_EQ(Drawn(), form->Session().SampleCount()) << "no replayed row among the live ones";
}

TEST_F(ReviewTest, QuittingEndsAReplay) {
    Click("重绘图表按钮");
    ASSERT_TRUE(form->Replay().isRunning());
    // OK answers the close question. With the default Cancel the window would stay open and the
    // replay would go on.
    boxes.answer = [](const ui::MessageBoxRequest&) { return QMessageBox::Ok; };
    EXPECT_TRUE(form->Window().close());
    EXPECT_FALSE(form->Replay().isRunning());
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
    // Right of the value axis' labels, which begin at the chart's left edge.
    const QWidget* chart = Find("曲线显示");
    const auto* unitPanel = Find<QLabel>("曲线单位显示1");
    const auto plotLeft = [&] { return chart->x() + form->Chart().axisRect()->left(); };
    // The unit label is placed after layout settles, so its position is awaited: 2 pixels right of
    // the plot area's left edge.
    EXPECT_TRUE(QTest::qWaitFor([&] { return unitPanel->x() == plotLeft() + 2; }, WaitMs));
    // The plot area starts after the value axis' labels, so the label sits further right than the
    // chart's own edge.
    EXPECT_GT(unitPanel->x(), chart->x() + 2);

    // RzBitBtn22 closes the data panel. The chart's width changes, and the unit label must follow
    // the plot area again.
    Click("RzBitBtn22");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return unitPanel->x() == plotLeft() + 2; }, WaitMs));
}

TEST_F(ReviewTest, StatistaicsShowsTheFiguresOfTheSelectedTest) {
    ui::StatisticsDialog& dialog = form->Frm_TongJi();
    AnswerModal(
        dialog, [&] { Click("统计信息按钮"); }, [&] { dialog.close(); });
    // RzEdit17 holds the row count, 100 here and 3 for test 2 elsewhere.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("RzEdit17"))->text(),
              QStringLiteral("100"));
    // 3 matches the highest of test 1's readings, which run from -3 to 3.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("RzEdit4"))->text(), QStringLiteral("3"));
    // 10.6 is test 1's upper limit.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("RzEdit2"))->text(),
              QStringLiteral("10.6"));
}

TEST_F(ReviewTest, SaveAsWritesAJpegAndTellsWhenItCannot) {
    Click("查看图表按钮");
    const QString picture = directory.filePath(QStringLiteral("chart.jpg"));
    // The chooser is replaced so no file dialog opens, and the picture goes straight to a path in
    // the test directory.
    form->Review().SetPictureFileChooser([&](QWidget*) { return picture; });
    Click("按钮_另存为");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the file's first two bytes are compared against the expected pair. The rest of the
    // picture is not checked.
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xD8", 2));
    EXPECT_TRUE(boxes.shown.empty());

    form->Review().SetPictureFileChooser(
        [&](QWidget*) { return directory.filePath(QStringLiteral("missing/chart.jpg")); });
    Click("按钮_另存为");
    EXPECT_TRUE(WaitForBox(QStringLiteral("Could not write the picture")));

    const int before = static_cast<int>(boxes.shown.size());
    form->Review().SetPictureFileChooser([](QWidget*) { return QString(); });
    Click("按钮_另存为");
    // Lets any queued box appear before the count is compared. An empty path must write nothing
    // and show nothing.
    QApplication::processEvents();
    EXPECT_EQ(static_cast<int>(boxes.shown.size()), before);
}

TEST_F(ReviewTest, PrintOpensThePreviewOfTheChart) {
    Click("查看图表按钮");
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* preview = QApplication::activeModalWidget()) {
            // The active modal widget is checked by class name, then closed so that the click on
            // Print returns.
            shown = preview->inherits("QPrintPreviewDialog");
            preview->close();
        }
    });
    poll.start(20);
    Click("按钮_打印");
    // Stays false if no modal preview was ever active while Print ran.
    EXPECT_TRUE(shown);
}

TEST_F(ReviewTest, ExportDataStopsAReplayAndSetsTheHeaderLineAndSheetTitleOfTheTest) {
    exports::ExportDialog& dialog = form->QExport4Dialog1();
    // Starts a replay so the test can show that export stops it.
    Click("重绘图表按钮");
    AnswerModal(
        dialog, [&] { Click("导出数据按钮"); }, [&] { dialog.close(); });
    EXPECT_FALSE(form->Replay().isRunning());
    EXPECT_TRUE(Grid()->isEnabled());
    // SaveMeasurement names batches "B-0" plus the SID, so test 1 gives B-01.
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
    // The header lines are replaced, not added to: exactly one line, with test 2's batch.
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
    // The deleted test's samples are gone from the database too, not just its row in the list.
    EXPECT_EQ(Python(QStringLiteral("print(db.execute('SELECT count(*) FROM 测试数据 WHERE "
                                    "SID=1').fetchone()[0])")),
              QStringLiteral("0"));
    Click("删除数据按钮");
    EXPECT_EQ(Grid()->model()->rowCount(), 0);
    // The buttons are updated later, not during the click, so their state is awaited. With no test
    // left they turn off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Button("删除数据按钮")->isEnabled(); }, 1000));
    EXPECT_FALSE(Button("查看图表按钮")->isEnabled());
}

TEST_F(ReviewTest, AfterDelteTheViewsShowTheNewlySelectedTestAndNothingOnceNoneIsLeft) {
    boxes.answer = [](const ui::MessageBoxRequest&) { return QMessageBox::Ok; };
    Click("查看数据按钮"); // test 1 everywhere
    Click("删除数据按钮");
    ASSERT_EQ(Grid()->model()->rowCount(), 1);
    // After test 1 is deleted, the selection moves to test 2, and every view below must show it.
    EXPECT_EQ(Grid()->currentIndex().data().toString(), QStringLiteral("2"));
    EXPECT_EQ(SampleRows(), 3);
    EXPECT_EQ(Cell("RzEdit2"), QStringLiteral("3"));
    EXPECT_EQ(Cell("记录单位显示"), QStringLiteral("kg.cm"));
    EXPECT_EQ(Find<QLabel>("曲线单位显示1")->text(), QStringLiteral("kg.cm"));
    EXPECT_EQ(Drawn(), 3);
    EXPECT_EQ(Statistic("RzEdit17"), QStringLiteral("3"));

    Click("删除数据按钮");
    EXPECT_EQ(SampleRows(), 0);
    EXPECT_EQ(Cell("RzEdit2"), QString());
    EXPECT_EQ(Cell("记录单位显示"), QString());
    // With nothing left, the unit label goes back to "Unit" while the two cells above empty.
    EXPECT_EQ(Find<QLabel>("曲线单位显示1")->text(), QStringLiteral("Unit"));
    EXPECT_EQ(Drawn(), 0);
    EXPECT_EQ(Statistic("RzEdit17"), QString());

    // The data grid keeps its titles, with and without rows.
    const QAbstractItemModel* rows = Find<QTableView>("RzDBGrid2")->model();
    // Three columns, with the first titled PID and the last titled Test data, whether or not the
    // grid has rows.
    ASSERT_EQ(rows->columnCount(), 3);
    EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("PID"));
    EXPECT_EQ(rows->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Test data"));
    EXPECT_FALSE(Find<QTableView>("RzDBGrid2")->horizontalHeader()->isHidden());
}

TEST_F(ReviewTest, TheListSortsByATitleAndTheReviewFollowsTheTestSelected) {
    QHeaderView* header = Grid()->horizontalHeader();
    const auto clickTitle = [&](int column) {
        // Clicks 5 pixels into the column's title, halfway down the header.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    const auto shown = [&](int column) {
        QStringList texts;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row)
            texts << Grid()->model()->index(row, column).data().toString();
        return texts;
    };
    SelectRow(1);  // test 2
    // kg.cm coming before N.m shows the comparison is not plain code order, in which 'N' sorts
    // before 'k'.
    clickTitle(4); // Unit: kg.cm before N.m
    EXPECT_EQ(shown(0), QStringList({"2", "1"}));
    // The selection follows the test, not the row number: test 2 moved to row 0 and stays
    // selected.
    EXPECT_EQ(Grid()->currentIndex().row(), 0) << "test 2 stays selected";
    clickTitle(3); // the time of saving: the order of saving
    EXPECT_EQ(shown(0), QStringList({"1", "2"}));
    // A second click on the same title reverses the order.
    clickTitle(3);
    EXPECT_EQ(shown(0), QStringList({"2", "1"}));

    // After the reversed sort, row 1 holds test 1, and its 100 rows show the review follows that
    // test.
    SelectRow(1); // test 1, shown second
    Click("查看图表按钮");
    EXPECT_EQ(Cell("RzEdit2"), QStringLiteral("100"));
    EXPECT_EQ(Drawn(), 100);
}

TEST_F(MainFormTest, CtrlEndInTheDataGridReachesTheLastRowOfALongTest) {
    {
        storage::MeasurementDatabase db(DatabasePath(), QLocale(QLocale::C));
        // 1000 rows, so the grid likely does not hold every row at first, and Ctrl+End must still
        // reach the end.
        SaveMeasurement(db, 1, 1000, 5.0);
    }
    Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button("查看数据按钮")->isEnabled(); }, WaitMs));
    Click("查看数据按钮");
    auto* rows = Find<QTableView>("RzDBGrid2");
    rows->setFocus();
    rows->setCurrentIndex(rows->model()->index(0, 0));
    QTest::keyClick(rows, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(rows->currentIndex().row(), 999);
    // PIDs count from 1, so the last of 1000 rows has PID 1000 in column 0.
    EXPECT_EQ(rows->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("1000"));
}

} // namespace
} // namespace gauge::testing
