#pragma once
// Every message box of the application goes through MessageBoxes: the program shows real,
// modal QMessageBoxes; tests put in a double that records the question and answers it.

#include <QMessageBox>
#include <QString>

namespace gauge::ui {

struct MessageBoxRequest {
    QString Text;
    QString Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    // The button Enter presses; Escape presses Cancel when there is one.
    QMessageBox::StandardButton DefaultButton = QMessageBox::Ok;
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
MessageBoxes& DefaultMessageBoxes();

} // namespace gauge::ui
