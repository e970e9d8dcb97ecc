// A test with samples that were never saved, when the window closes or "Canel" is pressed: the
// operator saves it, discards it or keeps it, and nothing is lost without a word.
#include "main_form_fixture.h"

#include <QTableView>

namespace gauge::testing {
namespace {

enum class Trigger { Close, Cancel };

struct UnsavedCase {
    const char* Name;
    Trigger By;
    QMessageBox::StandardButton Answer;

    friend void PrintTo(const UnsavedCase& c, std::ostream* out) { *out << c.Name; }
};

class UnsavedMeasurementTest : public MainFormTest,
                               public ::testing::WithParamInterface<UnsavedCase> {
protected:
    // Online, a test named "Spring 5N" running with a few samples.
    void RecordSamples() {
        Open();
        ASSERT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));
        PrepareMeasurement(QStringLiteral("Spring 5N"));
        Click("按钮_开始测试");
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Session().SampleCount() >= 3; }, WaitMs));
    }

    // Closes the window or presses "Canel"; true when the window closed.
    bool CloseOrCanel(Trigger by) {
        if (by == Trigger::Close)
            return form->Window().close();
        Click("按钮_新建测试");
        return false;
    }

    QString SavedSamples() const {
        return Python(
            QStringLiteral("print(db.execute('SELECT COUNT(*) FROM 测试数据').fetchone()"
                           "[0], *db.execute('SELECT 测试名称 FROM 测试列表').fetchall())"));
    }
};

TEST_P(UnsavedMeasurementTest, AsksToSaveDiscardOrKeepTheTest) {
    const UnsavedCase& c = GetParam();
    RecordSamples();
    const qsizetype asked = form->Session().SampleCount();
    // The question stays open for a few polls, as a modal box would: the samples taken
    // meanwhile belong to the test.
    boxes.answer = [&](const ui::MessageBoxRequest& request) {
        if (!request.Buttons.testFlag(QMessageBox::Discard))
            return request.DefaultButton;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return form->Session().SampleCount() >= asked + 2; }, WaitMs));
        return c.Answer;
    };

    const bool closed = CloseOrCanel(c.By);

    ASSERT_FALSE(boxes.shown.empty());
    const ui::MessageBoxRequest& question = boxes.shown[0].request;
    EXPECT_EQ(question.Text, QStringLiteral("The test \"Spring 5N\" holds %1 samples that have "
                                            "not been saved.\nSave the test?")
                                 .arg(asked));
    EXPECT_EQ(question.Buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_EQ(question.DefaultButton, QMessageBox::Cancel);
    EXPECT_EQ(closed, c.By == Trigger::Close && c.Answer != QMessageBox::Cancel);
    EXPECT_EQ(form->Link().IsOnline(), !closed);

    switch (c.Answer) {
    case QMessageBox::Save: {
        EXPECT_EQ(boxes.Texts(),
                  (std::vector<QString>{question.Text, QStringLiteral("Save OK！  ")}));
        const qsizetype samples = form->Session().SampleCount();
        EXPECT_GE(samples, asked + 2);
        EXPECT_EQ(SavedSamples(), QStringLiteral("%1 ('Spring 5N',)").arg(samples));
        EXPECT_EQ(form->Session().State(), capture::MeasurementState::Idle);
        EXPECT_EQ(Find<QTableView>("RzDBGrid1")->model()->rowCount(), 1);
        break;
    }
    case QMessageBox::Discard:
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(SavedSamples(), QStringLiteral("0"));
        EXPECT_EQ(form->Session().State(), capture::MeasurementState::Idle);
        break;
    default: {
        // Everything as it was: the test goes on taking samples.
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(SavedSamples(), QStringLiteral("0"));
        EXPECT_EQ(form->Session().State(), capture::MeasurementState::Running);
        const qsizetype samples = form->Session().SampleCount();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return form->Session().SampleCount() > samples; }, WaitMs));
        EXPECT_TRUE(form->Window().isVisible());
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedMeasurementTest,
    ::testing::Values(UnsavedCase{"CloseSave", Trigger::Close, QMessageBox::Save},
                      UnsavedCase{"CloseDiscard", Trigger::Close, QMessageBox::Discard},
                      UnsavedCase{"CloseCancel", Trigger::Close, QMessageBox::Cancel},
                      UnsavedCase{"CanelSave", Trigger::Cancel, QMessageBox::Save},
                      UnsavedCase{"CanelDiscard", Trigger::Cancel, QMessageBox::Discard},
                      UnsavedCase{"CanelCancel", Trigger::Cancel, QMessageBox::Cancel}),
    [](const ::testing::TestParamInfo<UnsavedCase>& info) { return info.param.Name; });

TEST_F(MainFormTest, WithNothingUnsavedCloseAsksTheCloseQuestionAndCanelAsksNothing) {
    Open();
    ASSERT_TRUE(GoOnline(QStringLiteral("Simulated gauge")));
    PrepareMeasurement(QStringLiteral("Saved"));
    Click("按钮_开始测试");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Session().SampleCount() >= 2; }, WaitMs));
    Click("按钮_暂停测试");
    Click("按钮_保存测试");
    // A test prepared after it has not started: the samples in hand are the saved test's.
    PrepareMeasurement(QStringLiteral("Next"));
    boxes.Reset();

    EXPECT_FALSE(form->Window().close());
    EXPECT_EQ(boxes.Texts(),
              std::vector<QString>{QStringLiteral("Are you sure you want to quit ?  ")});
    Click("按钮_新建测试");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Button("按钮_新建测试")->text(), QStringLiteral("New"));
}

} // namespace
} // namespace gauge::testing
