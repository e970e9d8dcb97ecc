#pragma once
// Every message box of the application goes through MessageBoxes: the program shows real,
// modal QMessageBoxes; tests put in a double that records the question and answers it.

#include <QMessageBox>
#include <QString>

namespace gauge {

struct MessageBoxRequest {
    QString 文本;
    QString 标题;
    QMessageBox::Icon 图标 = QMessageBox::NoIcon;
    QMessageBox::StandardButtons 按钮 = QMessageBox::Ok;
    // The button Enter presses; Escape presses Cancel when there is one.
    QMessageBox::StandardButton 默认按钮 = QMessageBox::Ok;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally over `parent` (or centred on the screen) and returns the button
    // that closed it.
    virtual QMessageBox::StandardButton Ask(QWidget* parent, const MessageBoxRequest& request) = 0;
};

class StandardMessageBoxes : public MessageBoxes {
public:
    QMessageBox::StandardButton Ask(QWidget* parent, const MessageBoxRequest& request) override;
};

// The program's message boxes, for those who are given no other.
MessageBoxes& 标准消息框();

} // namespace gauge
