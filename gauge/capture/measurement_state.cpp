/*
 * Maps each test state to the test buttons' captions and enabled flags, and says which states take
 * samples. New reads "Canel" in every state but Idle, and Pause reads "Continue" only when Paused;
 * the switch sets the rest, with the Unit key off while Running or Continued.
 */
#include "measurement_state.h"

namespace gauge::capture {

CaptureButtons ButtonsFor(MeasurementState state) {
    const QString newCaption =
        state == MeasurementState::Idle ? QStringLiteral("New") : QStringLiteral("Canel");
    const QString pauseCaption =
        state == MeasurementState::Paused ? QStringLiteral("Continue") : QStringLiteral("Pause");
    switch (state) {
    case MeasurementState::Idle:
    case MeasurementState::Stopped:
        return {newCaption, false, false, pauseCaption, false, state == MeasurementState::Stopped};
    case MeasurementState::Prepared:
        return {newCaption, true, false, pauseCaption, false, false};
    case MeasurementState::Running:
        return {newCaption, false, true, pauseCaption, true, false, false};
    case MeasurementState::Paused:
        return {newCaption, false, true, pauseCaption, true, true};
    case MeasurementState::Continued:
        return {newCaption, false, true, pauseCaption, false, false, false};
    }
    // Reached only for a value outside the enumerators: empty captions, and every flag off but the
    // Unit key.
    return {};
}

bool IsSampling(MeasurementState state) {
    return state == MeasurementState::Running || state == MeasurementState::Continued;
}

} // namespace gauge::capture
