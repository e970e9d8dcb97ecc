// A test recorded through the window: New, the dialog's OK, Start, samples, Pause and Continue,
// Stop and Save, and the file read back by Python's sqlite3.
#include "chart/curve_chart.h"
#include "main_form_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <cmath>

namespace gauge::testing {
namespace {

// Offline, 按钮_联机 is still enabled, so the New handler returns before the dialog opens and the
// button keeps its text.
TEST_F(MainFormTest, NewDoesNothingOffline) {
    Open();
    Click("按钮_新建测试");
    EXPECT_FALSE(form->Frm_New().isVisible());
    EXPECT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("New"));
}

// Drives one test end to end on the simulated gauge, then checks the window and the stored rows.
TEST_F(MainFormTest, RecordsATestFromNewToSave) {
    Open();
    ASSERT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));

    // The dialog is modal, so AnswerModal fills and confirms it from a timer while the click
    // blocks in exec.
    AnswerModal(
        form->Frm_New(), [&] { Click("按钮_新建测试"); },
        [&] {
            ui::NewMeasurementDialog& dialog = form->Frm_New();
            dialog.findChild<QLineEdit*>(QStringLiteral("名称框"))
                ->setText(QStringLiteral("Spring 5N"));
            dialog.findChild<QLineEdit*>(QStringLiteral("批次框"))->setText(QStringLiteral("B-01"));
            dialog.findChild<QLineEdit*>(QStringLiteral("描述框"))->setText(QStringLiteral("弹簧"));
            dialog.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
        });
    EXPECT_FALSE(form->Frm_New().isVisible());
    // After OK the New button carries the cancel text of a prepared test.
    EXPECT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("Canel"));
    // RzBitBtn1Click copied the shown unit to the chart's unit label.
    EXPECT_EQ(Find<QLabel>("曲线单位显示1")->text(), Text("单位显示0"));

    Click("按钮_开始测试");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Session().SampleCount() >= 3; }, WaitMs));
    Click("按钮_暂停测试");
    EXPECT_EQ(Button("按钮_暂停测试")->text(), QStringLiteral("Continue"));
    // The count at the pause is the baseline that Continue must add three samples to.
    const qsizetype paused = form->Session().SampleCount();
    Click("按钮_暂停测试");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->Session().SampleCount() >= paused + 3; }, WaitMs));
    // Paused again before Stop, as the faults tests' PauseStopAndSave also does.
    Click("按钮_暂停测试");
    Click("按钮_结束测试");
    const qsizetype samples = form->Session().SampleCount();
    // A poll missed on a busy machine leaves a gap: a break in the line, not a point.
    qsizetype drawn = 0;
    // Gaps are NaN points, so only non-NaN points count as drawn samples.
    for (const QCPGraphData& point : *form->Chart().Graph(chart::Force)->data())
        drawn += std::isnan(point.value) ? 0 : 1;
    EXPECT_EQ(drawn, samples);

    Click("按钮_保存测试");
    // Exactly one box: the save's confirmation, with no error boxes before it.
    ASSERT_EQ(boxes.Texts(), std::vector<QString>{QStringLiteral("Save OK！  ")});
    EXPECT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("New"));
    EXPECT_FALSE(Button("按钮_保存测试")->isEnabled());
    // The list grid reloaded after the save and holds the one saved test.
    EXPECT_EQ(Find<QTableView>("RzDBGrid1")->model()->rowCount(), 1);

    // SID 1, the first test in the fresh file, stored with the three dialog texts.
    EXPECT_EQ(
        Python(QStringLiteral(
            "print(*db.execute('SELECT SID, 测试名称, 测试批次, 描述 FROM 测试列表').fetchone())")),
        QStringLiteral("1 Spring 5N B-01 弹簧"));
    // Times on the poll ticks, 0.2 s apart or more.
    EXPECT_EQ(Python(QStringLiteral("r = db.execute('SELECT PID, 测试时间 FROM 测试数据 WHERE "
                                    "SID=1 ORDER BY PID').fetchall()\n"
                                    "t = [round(float(x[1]) * 5) for x in r]\n"
                                    "print(len(r), r[-1][0], t[0] >= 0 and all(b > a for a, b "
                                    "in zip(t, t[1:])))")),
              QStringLiteral("%1 %1 True").arg(samples));
}

} // namespace
} // namespace gauge::testing
