#pragma once
// The five test buttons and the New dialog's OK: preparing, starting, pausing, stopping,
// cancelling and saving a test.

#include "form_parts.h"

#include <QObject>

namespace gauge {

class TestHandlers : public QObject {
    Q_OBJECT
public:
    explicit TestHandlers(FormParts& parts, QObject* parent = nullptr);

    void 按钮_新建测试Click();
    // The New dialog's OK with every box filled; raises when the upper limit shown is no
    // number, and the dialog stays open.
    void RzBitBtn1Click();
    void 按钮_开始测试Click();
    void 按钮_暂停测试Click();
    void 按钮_结束测试Click();
    void 按钮_保存测试Click();

private:
    // The unit panel shows the unit of the test on the chart.
    void 显示曲线单位();
    void 重置测试曲线();

    FormParts& F;
};

} // namespace gauge
