#pragma once
// The fixed questions and notices of the application, word for word as the operator knows
// them (trailing blanks and full-width marks included).

#include "message_boxes.h"

namespace gauge::消息 {

inline MessageBoxRequest 退出询问() {
    return {QStringLiteral("Are you sure you want to quit ?  "), QStringLiteral("pop"),
            QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
}

inline MessageBoxRequest 参数不完整() {
    return {QStringLiteral("请确认参数输入完整  "), QStringLiteral("错误"), QMessageBox::Warning,
            QMessageBox::Ok, QMessageBox::Ok};
}

inline MessageBoxRequest 保存成功() {
    return {QStringLiteral("Save OK！  "), QStringLiteral("Soft"), QMessageBox::Information,
            QMessageBox::Ok, QMessageBox::Ok};
}

inline MessageBoxRequest 删除询问() {
    return {QStringLiteral("确定要删除当前测试记录吗？"), QString(), QMessageBox::Warning,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
}

} // namespace gauge::消息
