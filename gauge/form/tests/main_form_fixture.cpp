/*
 * Builds and drives the main form for the tests: Open emplaces it on the temporary database with
 * the recording boxes and errors and waits until it is exposed. Helpers find widgets by object
 * name, click only enabled buttons and wait up to WaitMs for screen text or boxes. The form goes
 * offline before it is destroyed.
 */
#include "main_form_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>

namespace gauge::testing {

MainFormTest::MainFormTest() {
    // The export dialog remembers its folder: never in the developer's own settings.
    QStandardPaths::setTestModeEnabled(true);
    // Routed at construction, before any form exists to raise them.
    errors.RouteEngineErrors();
}

MainFormTest::~MainFormTest() {
    // The link goes offline first, so no poll is under way while the form is torn down.
    if (form) {
        form->Link().GoOffline();
        form.reset();
    }
}

void MainFormTest::Open(const QLocale& locale, protocol::Family family) {
    form.emplace(family, errors, boxes, DatabasePath(), locale);
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
}

QString MainFormTest::Text(const char* label) {
    if (auto* found = form->Window().findChild<QLabel*>(QString::fromUtf8(label)))
        return found->text();
    // A missing label fails the test but still returns empty text, so the caller runs on.
    ADD_FAILURE() << "no label " << label;
    return {};
}

void MainFormTest::Click(const char* button) {
    QPushButton* found = Button(button);
    ASSERT_NE(found, nullptr);
    // QPushButton::click does nothing on a disabled button, so a disabled one fails here instead.
    ASSERT_TRUE(found->isEnabled()) << button;
    found->click();
}

void MainFormTest::TypePort(const QString& port) {
    Find<QComboBox>("ComComboBox1")->setEditText(port);
}

bool MainFormTest::GoOnline(const QString& port) {
    TypePort(port);
    Click("按钮_联机");
    // Online counts once the first reply has filled the model label.
    return QTest::qWaitFor([&] { return !Text("型号显示").isEmpty(); }, WaitMs);
}

void MainFormTest::AnswerModal(QWidget& dialog, const std::function<void()>& open,
                               const std::function<void()>& answer) {
    bool answered = false;
    QTimer poll;
    // The timer fires inside the dialog's own event loop; the flag keeps the answer to one run.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!answered && dialog.isVisible()) {
            answered = true;
            answer();
        }
    });
    poll.start(10);
    open();
    // open returns only after the dialog has closed, so answered is final here.
    EXPECT_TRUE(answered) << "the dialog did not show";
}

void MainFormTest::PrepareMeasurement(const QString& name) {
    ui::NewMeasurementDialog& dialog = form->Frm_New();
    AnswerModal(
        dialog, [&] { Click("按钮_新建测试"); },
        [&] {
            dialog.findChild<QLineEdit*>(QStringLiteral("名称框"))->setText(name);
            dialog.findChild<QLineEdit*>(QStringLiteral("批次框"))->setText(QStringLiteral("B-01"));
            dialog.findChild<QLineEdit*>(QStringLiteral("描述框"))->setText(QStringLiteral("弹簧"));
            dialog.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
        });
    EXPECT_FALSE(dialog.isVisible());
}

bool MainFormTest::WaitForBox(const QString& containing) {
    return QTest::qWaitFor([&] { return BoxesContaining(containing) > 0; }, WaitMs);
}

// Counts boxes containing the text, not how often it occurs in each.
int MainFormTest::BoxesContaining(const QString& text) const {
    int count = 0;
    for (const QString& shown : boxes.Texts())
        count += shown.contains(text) ? 1 : 0;
    return count;
}

} // namespace gauge::testing
