#pragma once
// The fixed questions and notices of the application, word for word as the operator knows
// them (trailing blanks and full-width marks included), and the few questions of our own.

#include "message_boxes.h"

namespace gauge::ui::messages {

inline MessageBoxRequest QuitQuestion() {
    return {QStringLiteral("Are you sure you want to quit ?  "), QStringLiteral("pop"),
            QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
}

inline MessageBoxRequest IncompleteInput() {
    return {QStringLiteral("请确认参数输入完整  "), QStringLiteral("错误"), QMessageBox::Warning,
            QMessageBox::Ok, QMessageBox::Ok};
}

inline MessageBoxRequest SaveOk() {
    return {QStringLiteral("Save OK！  "), QStringLiteral("Soft"), QMessageBox::Information,
            QMessageBox::Ok, QMessageBox::Ok};
}

inline MessageBoxRequest DeleteQuestion() {
    return {QStringLiteral("确定要删除当前测试记录吗？"), QString(), QMessageBox::Warning,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
}

// Ours: asked before a test with samples that were never saved is dropped (the window closed,
// "Canel"). Cancel keeps everything as it was.
inline MessageBoxRequest UnsavedMeasurementQuestion(const QString& name, qsizetype samples) {
    // One arg() call: a name holding "%2" stays as it is.
    return {QStringLiteral("The test \"%1\" holds %2 samples that have not been saved.\n"
                           "Save the test?")
                .arg(name, QString::number(samples)),
            QStringLiteral("Unsaved test"), QMessageBox::Warning,
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel};
}

} // namespace gauge::ui::messages
