#pragma once
// The states of a test and what the five test buttons show in each: the one table the window
// applies after every change.

#include <QString>

namespace gauge {

enum class TestState {
    Idle,      // no test: program start, after Save or "Canel"
    Prepared,  // the New dialog confirmed, waiting for Start
    Running,   // samples are taken
    Paused,    // no samples; may continue, stop or save
    Continued, // samples are taken again; must pause before stopping or saving
    Stopped,   // no samples; may only be saved or cancelled
};

// Captions and enabled states of the test buttons. The New button is never disabled; its
// caption decides what a click does, as the Pause button's does.
struct TestButtons {
    QString 新建标题; // "New" or "Canel"
    bool 开始 = false;
    bool 暂停 = false;
    QString 暂停标题; // "Pause" or "Continue"
    bool 结束 = false;
    bool 保存 = false;

    friend bool operator==(const TestButtons&, const TestButtons&) = default;
};

TestButtons 按钮状态(TestState 状态);

// Samples are taken in these states.
bool 采样中(TestState 状态);

} // namespace gauge
