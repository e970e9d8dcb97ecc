// The program's own message boxes: a real QMessageBox with the request's text, caption, icon
// and default button, answered here from a timer as an operator would.

#include "ui/message_boxes.h"
#include "ui/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace gauge::ui {
namespace {

struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows the request in a real box and presses `key` in it as soon as it is up.
QMessageBox::StandardButton AskAndPress(const MessageBoxRequest& request, Qt::Key key,
                                        SeenBox& seen) {
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        answer.stop();
        seen = {box->text(), box->windowTitle(), box->icon(),
                box->standardButton(box->defaultButton())};
        QTest::keyClick(box, key);
    });
    answer.start();
    return StandardMessageBoxes().Ask(nullptr, request);
}

TEST(StandardMessageBoxes, TheCloseQuestionDefaultsToCancelEnterKeepsTheWindow) {
    SeenBox seen;
    EXPECT_EQ(AskAndPress(messages::QuitQuestion(), Qt::Key_Return, seen), QMessageBox::Cancel);
    EXPECT_EQ(seen.text, QStringLiteral("Are you sure you want to quit ?  "));
    EXPECT_EQ(seen.title, QStringLiteral("pop"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Cancel);
}

TEST(StandardMessageBoxes, EscapeAnswersCancelOnTheDeleteQuestion) {
    SeenBox seen;
    EXPECT_EQ(AskAndPress(messages::DeleteQuestion(), Qt::Key_Escape, seen), QMessageBox::Cancel);
    EXPECT_EQ(seen.text, QStringLiteral("确定要删除当前测试记录吗？"));
    EXPECT_EQ(seen.title, QString());
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

TEST(StandardMessageBoxes, ANoticeIsClosedWithItsOkButton) {
    SeenBox seen;
    EXPECT_EQ(AskAndPress(messages::SaveOk(), Qt::Key_Return, seen), QMessageBox::Ok);
    EXPECT_EQ(seen.text, QStringLiteral("Save OK！  "));
    EXPECT_EQ(seen.title, QStringLiteral("Soft"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
}

} // namespace
} // namespace gauge::ui
