/*
 * Shows each request as a real modal QMessageBox over its parent, and hands out one shared
 * instance to code given no other boxes.
 */
#include "message_boxes.h"

namespace gauge::ui {

QMessageBox::StandardButton StandardMessageBoxes::Ask(QWidget* parent,
                                                      const MessageBoxRequest& request) {
    QMessageBox box(request.Icon, request.Title, request.Text, request.Buttons, parent);
    box.setObjectName(QStringLiteral("消息框"));
    box.setDefaultButton(request.DefaultButton);
    if (request.Buttons.testFlag(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // exec() returns the standard button that closed the box, so the cast gives it back as that
    // enum.
    return static_cast<QMessageBox::StandardButton>(answer);
}

MessageBoxes& DefaultMessageBoxes() {
    static StandardMessageBoxes boxes;
    return boxes;
}

} // namespace gauge::ui
