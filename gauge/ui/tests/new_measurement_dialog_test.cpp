// The New-test dialog: its boxes and captions, the message for an empty box, and OK handing
// over to the window's hook.

#include "testing/recording_message_boxes.h"
#include "ui/error_display.h"
#include "ui/new_measurement_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace gauge::ui {
namespace {

using testing::RecordingMessageBoxes;

// Upper bound for polling. The error box from a raising hook is not checked right after the click;
// the test waits for it instead.
constexpr int WaitMs = 10000;

// The fixture's dialog is wired to recording boxes and shown before each test, so isVisible tells
// whether OK or Cancel closed it.
class NewMeasurementDialogTest : public ::testing::Test {
protected:
    NewMeasurementDialogTest() {
        // The hook counts its calls, so a test can tell whether OK got past the empty-box check. A
        // non-null hookError makes the hook throw a runtime_error carrying that text.
        dialog.SetConfirmHook([this] {
            ++hookCalls;
            if (hookError)
                throw std::runtime_error(hookError);
        });
        dialog.show();
    }

    // Returns null when no child has that name, which the layout test asserts against before using
    // the result.
    QLineEdit* Box(const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
    }
    // Writes all three required boxes each time, so every case in a loop overwrites whatever the
    // previous case left.
    void Fill(const QString& name, const QString& batch, const QString& description) {
        Box("名称框")->setText(name);
        Box("批次框")->setText(batch);
        Box("描述框")->setText(description);
    }
    void Click(const char* name) {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromUtf8(name)), Qt::LeftButton);
    }

    // Members are built in declaration order, so errors and dialog receive references to objects
    // that already exist.
    RecordingMessageBoxes boxes;
    ErrorDisplay errors{boxes};
    NewMeasurementDialog dialog{boxes, errors};
    int hookCalls = 0;
    const char* hookError = nullptr;
};

TEST_F(NewMeasurementDialogTest, HasItsCaptionSizeBoxesAndButtons) {
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Frm_New"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New test"));
    EXPECT_EQ(dialog.size(), QSize(390, 178)) << "grown by the operator's row";
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the border is fixed";
    // Each row pairs a caption box and its expected text with the input beside it. The operator
    // row comes last.
    const struct {
        const char* caption;
        const char* text;
        const char* input;
    } rows[] = {{"名称标题框", "Test name", "名称框"},
                {"批次标题框", "Test number", "批次框"},
                {"描述标题框", "Describe", "描述框"},
                {"operatorCaption", "Operator", "operatorBox"}};
    for (const auto& row : rows) {
        QLineEdit* caption = Box(row.caption);
        QLineEdit* input = Box(row.input);
        ASSERT_NE(caption, nullptr) << row.caption;
        ASSERT_NE(input, nullptr) << row.input;
        EXPECT_EQ(caption->text(), QString::fromUtf8(row.text));
        // A caption must share its input's top edge and end before the input begins.
        EXPECT_EQ(caption->geometry().top(), input->geometry().top());
        EXPECT_LT(caption->geometry().right(), input->geometry().left()) << "caption on the left";
        EXPECT_EQ(input->accessibleDescription(), QString::fromUtf8(row.input));
    }
    EXPECT_EQ(dialog.findChild<QPushButton*>("RzBitBtn1")->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.findChild<QPushButton*>("RzBitBtn2")->text(), QStringLiteral("Cancel"));
}

TEST_F(NewMeasurementDialogTest, OkWithAnEmptyBoxAsksForEveryBoxAndStaysOpen) {
    const struct {
        QString name, batch, description;
    } cases[] = {{"", "B-01", "5N"}, {"Spring", "", "5N"}, {"Spring", "B-01", ""}, {"", "", ""}};
    for (const auto& entry : cases) {
        // Clears what earlier cases recorded, so a count of one means this click alone raised the
        // box.
        boxes.Reset();
        Fill(entry.name, entry.batch, entry.description);
        Click("RzBitBtn1");
        ASSERT_EQ(boxes.shown.size(), 1u);
        const MessageBoxRequest& box = boxes.shown[0].request;
        EXPECT_EQ(box.Text, QStringLiteral("请确认参数输入完整  "));
        EXPECT_EQ(box.Title, QStringLiteral("错误"));
        EXPECT_EQ(box.Icon, QMessageBox::Warning);
        EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(boxes.shown[0].parent, &dialog);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(hookCalls, 0);
}

TEST_F(NewMeasurementDialogTest, BlanksCountAsFilledOkCallsTheHookAndCloses) {
    // Whitespace passes the check, and the values come back untrimmed, unlike the operator.
    Fill(" ", "  ", "   ");
    Click("RzBitBtn1");
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Name(), QStringLiteral(" "));
    EXPECT_EQ(dialog.Batch(), QStringLiteral("  "));
    EXPECT_EQ(dialog.Description(), QStringLiteral("   "));
}

TEST_F(NewMeasurementDialogTest, AHookThatRaisesShowsTheErrorAndKeepsTheDialogOpen) {
    // The hook throws this text, and the same text is expected back in the critical box.
    hookError = "'' is not a valid floating point value";
    Fill("Spring", "B-01", "5N");
    Click("RzBitBtn1");
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(dialog.isVisible());
    // Polls until the error box has been recorded instead of expecting it before the click
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() == 1; }, WaitMs));
    EXPECT_EQ(boxes.shown[0].request.Text, QString::fromUtf8(hookError));
    EXPECT_EQ(boxes.shown[0].request.Icon, QMessageBox::Critical);
    EXPECT_EQ(dialog.Name(), QStringLiteral("Spring")) << "what was typed stays for a retry";
}

TEST_F(NewMeasurementDialogTest, CancelClosesAndDoesNothingElse) {
    Fill("Spring", "", "");
    Click("RzBitBtn2");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(NewMeasurementDialogPlace, CentredOnTheMainWindow) {
    RecordingMessageBoxes boxes;
    ErrorDisplay errors(boxes);
    QWidget window;
    window.setGeometry(50, 40, 600, 450); // within the smallest screen
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Passing the window as parent is what the dialog centres on. Both centres are measured from
    // frame geometry.
    NewMeasurementDialog dialog(boxes, errors, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint offset = dialog.frameGeometry().center() - window.frameGeometry().center();
    // Without a window manager Qt allows for a guessed frame (10 wide, 40 high).
    EXPECT_LE(std::abs(offset.x()), 10);
    EXPECT_LE(std::abs(offset.y()), 40);
}

TEST_F(NewMeasurementDialogTest, ClearInputsEmptiesTheThreeBoxesAndKeepsTheCaptions) {
    Fill("Spring", "B-01", "5N");
    dialog.ClearInputs();
    EXPECT_TRUE(dialog.Name().isEmpty());
    EXPECT_TRUE(dialog.Batch().isEmpty());
    EXPECT_TRUE(dialog.Description().isEmpty());
    EXPECT_EQ(Box("名称标题框")->text(), QStringLiteral("Test name"));
}

TEST_F(NewMeasurementDialogTest, TheOperatorIsOptionalAndKeptForTheNextTest) {
    Fill("Spring", "B-01", "5N");
    // The padded operator name must come back trimmed.
    Box("operatorBox")->setText(QStringLiteral("  R. Keller "));
    Click("RzBitBtn1");
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(dialog.Operator(), QStringLiteral("R. Keller"));

    // A second dialog starts with the operator the first one accepted, even after ClearInputs, so
    // the value outlives the dialog that took it.
    NewMeasurementDialog next(boxes, errors);
    next.ClearInputs();
    EXPECT_EQ(next.Operator(), QStringLiteral("R. Keller"));
    next.findChild<QLineEdit*>(QStringLiteral("operatorBox"))->clear();
    next.findChild<QLineEdit*>(QStringLiteral("名称框"))->setText(QStringLiteral("Spring"));
    next.findChild<QLineEdit*>(QStringLiteral("批次框"))->setText(QStringLiteral("B-02"));
    next.findChild<QLineEdit*>(QStringLiteral("描述框"))->setText(QStringLiteral("5N"));
    QTest::mouseClick(next.findChild<QPushButton*>(QStringLiteral("RzBitBtn1")), Qt::LeftButton);
    EXPECT_TRUE(boxes.shown.empty()) << "no operator is no error";
    // Only the fixture's dialog has a hook, so accepting next leaves the count at one.
    EXPECT_EQ(hookCalls, 1) << "the second dialog has no hook";
    // Next was accepted with an empty operator, so a fresh dialog starts with none.
    EXPECT_TRUE(NewMeasurementDialog(boxes, errors).Operator().isEmpty());
}

} // namespace
} // namespace gauge::ui
