#include "message_boxes.h"

namespace gauge {

QMessageBox::StandardButton StandardMessageBoxes::Ask(QWidget* parent,
                                                      const MessageBoxRequest& request) {
    QMessageBox box(request.图标, request.标题, request.文本, request.按钮, parent);
    box.setObjectName(QStringLiteral("消息框"));
    box.setDefaultButton(request.默认按钮);
    if (request.按钮.testFlag(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    return static_cast<QMessageBox::StandardButton>(answer);
}

MessageBoxes& 标准消息框() {
    static StandardMessageBoxes boxes;
    return boxes;
}

} // namespace gauge
