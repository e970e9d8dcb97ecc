#include "capture_session.h"

#include "numbers/number_text.h"

namespace gauge::capture {
namespace {

// The limit a label shows, if it shows one.
std::optional<double> ShownNumber(const QString& text, const QLocale& locale) {
    try {
        return numbers::ParseDisplay(text, locale);
    } catch (const numbers::ConversionError&) {
        return std::nullopt;
    }
}

// The limit to save: the one shown, else the last good one; with neither, the shown text's
// conversion error.
double LimitToSave(const QString& shown, const std::optional<double>& lastGood,
                   const QLocale& locale) {
    if (const auto value = ShownNumber(shown, locale))
        return *value;
    if (lastGood)
        return *lastGood;
    return numbers::ParseDisplay(shown, locale);
}

} // namespace

CaptureSession::CaptureSession(const QLocale& locale, QObject* parent)
    : QObject(parent), FLocale(numbers::Strict(locale)) {}

CaptureButtons CaptureSession::Buttons() const {
    CaptureButtons buttons = ButtonsFor(FState);
    if (FSaving)
        buttons.Start = buttons.Pause = buttons.Stop = buttons.Save = false;
    return buttons;
}

bool CaptureSession::HasUnsavedSamples() const {
    // A prepared test has not started: the buffers still hold the last test's samples. While
    // a save writes, the samples are on their way.
    return !FSaving && FState != MeasurementState::Idle && FState != MeasurementState::Prepared &&
           FBuffers.SampleCount() > 0;
}

bool CaptureSession::IsComplete(const MeasurementTexts& text) {
    return !text.Name.isEmpty() && !text.Batch.isEmpty() && !text.Description.isEmpty();
}

std::optional<YRange> CaptureSession::ConfirmNew(const MeasurementTexts& text,
                                                 const QString& upperLimitText,
                                                 std::optional<qint64> lastSid) {
    if (!IsAvailable() || FState != MeasurementState::Idle || !IsComplete(text))
        return std::nullopt;
    const double upperLimit = numbers::ParseDisplay(upperLimitText, FLocale);
    FSID = lastSid ? *lastSid + 1 : 1;
    FTexts = text;
    SetState(MeasurementState::Prepared);
    return YRange{-1.2 * upperLimit, 2.4 * upperLimit};
}

bool CaptureSession::Start() {
    if (!IsAvailable() || !ButtonsFor(FState).Start)
        return false;
    FBuffers.Restart();
    SetState(MeasurementState::Running);
    return true;
}

bool CaptureSession::PauseOrContinue() {
    if (!IsAvailable() || !ButtonsFor(FState).Pause)
        return false;
    SetState(FState == MeasurementState::Paused ? MeasurementState::Continued
                                                : MeasurementState::Paused);
    return true;
}

bool CaptureSession::Stop() {
    if (!IsAvailable() || !ButtonsFor(FState).Stop)
        return false;
    SetState(MeasurementState::Stopped);
    return true;
}

bool CaptureSession::Cancel() {
    if (!IsAvailable() || FState == MeasurementState::Idle)
        return false;
    SetState(MeasurementState::Idle);
    return true;
}

void CaptureSession::NoteReply(const ShownTexts& shown) {
    if (!shown.Unit.trimmed().isEmpty())
        FLastGoodUnit = shown.Unit;
    if (const auto upperLimit = ShownNumber(shown.UpperLimit, FLocale))
        FLastGoodUpperLimit = upperLimit;
    if (const auto lowerLimit = ShownNumber(shown.LowerLimit, FLocale))
        FLastGoodLowerLimit = lowerLimit;
}

std::optional<LivePoint> CaptureSession::TakeSample(const QString& ledText, double upperLimit,
                                                    double lowerLimit) {
    if (!IsRunning())
        return std::nullopt;
    const double reading = numbers::ParseDisplay(ledText, FLocale);
    const LivePoint point{AxisClock(), reading, upperLimit, lowerLimit};
    FBuffers.Add(ledText, reading);
    if (FBuffers.IsFull()) {
        SetState(MeasurementState::Stopped);
        emit captureFull(
            QStringLiteral("The test has been stopped: it holds %1 samples, as many as a test "
                           "can keep. Save it to keep them.")
                .arg(CaptureBuffers::Capacity));
    }
    return point;
}

storage::MeasurementHeader CaptureSession::HeaderFor(const ShownTexts& shown,
                                                     const QString& savedAt) const {
    storage::MeasurementHeader header;
    header.SID = FSID;
    header.Name = FTexts.Name;
    header.Batch = FTexts.Batch;
    header.SavedAt = savedAt;
    header.Unit = shown.Unit.trimmed().isEmpty() ? FLastGoodUnit : shown.Unit;
    header.UpperLimit = LimitToSave(shown.UpperLimit, FLastGoodUpperLimit, FLocale);
    header.LowerLimit = LimitToSave(shown.LowerLimit, FLastGoodLowerLimit, FLocale);
    header.Description = FTexts.Description;
    header.Max = FBuffers.Max().value_or(0.0);
    header.Min = FBuffers.Min().value_or(0.0);
    return header;
}

bool CaptureSession::Save(const ShownTexts& shown, const QString& savedAt,
                          const RecordStore& store) {
    if (!IsAvailable() || !ButtonsFor(FState).Save)
        return false;
    const storage::MeasurementRecord record{HeaderFor(shown, savedAt), FBuffers.Samples()};
    FSaving = true;
    emit stateChanged();
    try {
        store(record);
    } catch (...) {
        FSaving = false;
        emit stateChanged();
        throw;
    }
    FSaving = false;
    SetState(MeasurementState::Idle);
    return true;
}

void CaptureSession::SetState(MeasurementState state) {
    FState = state;
    emit stateChanged();
}

} // namespace gauge::capture
