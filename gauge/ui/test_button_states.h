#pragma once
// What the five test buttons show in one state of a test. New is never disabled; its caption
// and Pause's decide what a click does.

#include <QString>

namespace gauge {

struct TestButtonStates {
    QString 新建标题 = QStringLiteral("New"); // "New" or "Canel"
    bool 开始 = false;
    QString 暂停标题 = QStringLiteral("Pause"); // "Pause" or "Continue"
    bool 暂停 = false;
    bool 结束 = false;
    bool 保存 = false;
};

} // namespace gauge
