/*
 * The same state-to-buttons table as for MeasurementState, without a Unit key: captions first, New
 * showing "Canel" outside Idle, then the switch sets Start, Pause, Stop and Save.
 */
#include "test_state.h"

namespace gauge {

TestButtons 按钮状态(TestState 状态) {
    const QString 新建 = 状态 == TestState::Idle ? QStringLiteral("New") : QStringLiteral("Canel");
    const QString 暂停 =
        状态 == TestState::Paused ? QStringLiteral("Continue") : QStringLiteral("Pause");
    switch (状态) {
    case TestState::Idle:
    case TestState::Stopped:
        // Idle and Stopped share a row; only Stopped enables Save.
        return {新建, false, false, 暂停, false, 状态 == TestState::Stopped};
    case TestState::Prepared:
        return {新建, true, false, 暂停, false, false};
    case TestState::Running:
        return {新建, false, true, 暂停, true, false};
    case TestState::Paused:
        return {新建, false, true, 暂停, true, true};
    case TestState::Continued:
        return {新建, false, true, 暂停, false, false};
    }
    return {};
}

bool 采样中(TestState 状态) {
    return 状态 == TestState::Running || 状态 == TestState::Continued;
}

} // namespace gauge
