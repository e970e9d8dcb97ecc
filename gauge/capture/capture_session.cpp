/*
 * Leads one test through its states, allowing each action only when ButtonsFor the state allows it
 * and no save is writing. Tick advances the test's tick count while it runs; each reply goes first
 * to NoteReply, which keeps the unit and the last good limits and pauses on a unit change, then to
 * TakeSample, which takes at most one reply per tick into the capture buffers. Save builds the
 * record with HeaderFor and hands it to the caller's store.
 */
#include "capture_session.h"

#include "numbers/number_text.h"
#include "time_base/time_base.h"

namespace gauge::capture {
namespace {

// The limit a label shows, if it shows one.
std::optional<double> ShownNumber(const QString& text, const QLocale& locale) {
    // A label that is no number gives none, so callers can fall back on a kept limit.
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
    // Parsing the text that just failed again raises its ConversionError to the caller.
    return numbers::ParseDisplay(shown, locale);
}

} // namespace

CaptureSession::CaptureSession(const QLocale& locale, QObject* parent)
    : QObject(parent), FLocale(numbers::Strict(locale)) {}

CaptureButtons CaptureSession::Buttons() const {
    CaptureButtons buttons = ButtonsFor(FState);
    // New keeps whatever the state gives it.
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
    // Refusals come before parsing, so a refused call never raises.
    if (!IsAvailable() || FState != MeasurementState::Idle || !IsComplete(text))
        return std::nullopt;
    // Parsed before any member is assigned, so a ConversionError leaves SID, texts and state
    // untouched.
    const double upperLimit = numbers::ParseDisplay(upperLimitText, FLocale);
    // A last SID of 41 gives 42; no SID gives 1.
    FSID = lastSid ? *lastSid + 1 : 1;
    FTexts = text;
    FUnit.clear();
    SetState(MeasurementState::Prepared);
    // An upper limit of 10 gives Min −12 and Span 24, so the axis runs from −12 to 12.
    return YRange{-1.2 * upperLimit, 2.4 * upperLimit};
}

bool CaptureSession::Start() {
    if (!IsAvailable() || !ButtonsFor(FState).Start)
        return false;
    FBuffers.Restart();
    // When no reply has had a unit yet, this is empty and NoteReply fills it at the first reply
    // with one.
    FUnit = FLastGoodUnit;
    FTicks = FAnswered = FUnreadable = 0;
    // At -1 the reply to tick 0 is awaited, and the first sample gets no gap.
    FLastAnsweredTick = FLastSampleTick = -1;
    FTailOpen = FInUnreadableRun = false;
    SetState(MeasurementState::Running);
    return true;
}

bool CaptureSession::PauseOrContinue() {
    if (!IsAvailable() || !ButtonsFor(FState).Pause)
        return false;
    if (FState != MeasurementState::Paused) {
        // The tail opens only if a tick has been counted; it lets the reply to that tick's poll
        // still be taken until the next Tick.
        FTailOpen = FTicks > 0;
        SetState(MeasurementState::Paused);
        return true;
    }
    // Refused only when both units are known and differ; either one empty lets the test continue.
    if (!FUnit.isEmpty() && !FLastGoodUnit.isEmpty() && FLastGoodUnit != FUnit) {
        emit notice(QStringLiteral("The test is recorded in %1, but the gauge shows %2. Set the "
                                   "gauge back to %1 to continue the test.")
                        .arg(FUnit, FLastGoodUnit));
        return false;
    }
    SetState(MeasurementState::Continued);
    return true;
}

bool CaptureSession::Stop() {
    if (!IsAvailable() || !ButtonsFor(FState).Stop)
        return false;
    // Stopping a paused test keeps the tail as the pause left it.
    if (IsRunning())
        FTailOpen = FTicks > 0;
    SetState(MeasurementState::Stopped);
    return true;
}

storage::CaptureCounts CaptureSession::Counts() const {
    // Unreadable replies also count as answered, so the first figure is ticks with no reply at
    // all: 10 ticks with 7 answered give 3.
    return {FTicks - FAnswered, FUnreadable};
}

void CaptureSession::Tick() {
    // Any tick closes the tail, even while paused, so a late reply to the poll before the pause is
    // then refused.
    FTailOpen = false;
    if (IsRunning())
        ++FTicks;
}

bool CaptureSession::AwaitsReply() const {
    const bool pollOfTheMeasurement =
        IsRunning() ||
        (FTailOpen && (FState == MeasurementState::Paused || FState == MeasurementState::Stopped));
    // After Start, FTicks is 0 and nothing is awaited. After the first Tick it is 1 and -1 < 0
    // awaits tick 0; once that is answered, 0 < 0 fails and a second reply within the tick is
    // refused.
    return pollOfTheMeasurement && FTicks > 0 && FLastAnsweredTick < FTicks - 1;
}

bool CaptureSession::Cancel() {
    if (!IsAvailable() || FState == MeasurementState::Idle)
        return false;
    // The buffers keep their samples until the next Start restarts them.
    SetState(MeasurementState::Idle);
    return true;
}

void CaptureSession::NoteReply(const ShownTexts& shown) {
    if (shown.Unit.trimmed().isEmpty()) {
        // No unit, so nothing to tell the limits by.
        return;
    }
    FLastGoodUnit = shown.Unit;
    // The unit is fixed here only when Start found none.
    if (FUnit.isEmpty() && IsRunning())
        FUnit = shown.Unit;
    if (!FUnit.isEmpty() && FState != MeasurementState::Idle && shown.Unit != FUnit) {
        // Limits in another unit are not the test's; the reply is no sample either.
        if (AwaitsReply()) {
            // The tick counts as answered, not as missed.
            ++FAnswered;
            FLastAnsweredTick = FTicks - 1;
        }
        FTailOpen = false;
        // A paused or stopped test only ignores such a reply's limits.
        if (IsRunning()) {
            SetState(MeasurementState::Paused);
            emit notice(QStringLiteral("The gauge's unit changed from %1 to %2, so the test has "
                                       "been paused: all its readings are in %1. Set the gauge "
                                       "back to %1 to continue the test.")
                            .arg(FUnit, shown.Unit));
        }
        return;
    }
    // A limit label that is no number keeps the previous good value; kept limits are always in the
    // test's unit, since a reply in another unit returned above.
    if (const auto upperLimit = ShownNumber(shown.UpperLimit, FLocale))
        FLastGoodUpperLimit = upperLimit;
    if (const auto lowerLimit = ShownNumber(shown.LowerLimit, FLocale))
        FLastGoodLowerLimit = lowerLimit;
}

void CaptureSession::TakeUnreadable(const QString& ledText) {
    ++FUnreadable;
    // Only the first of a run gives a notice; the next readable sample ends the run.
    if (FInUnreadableRun)
        return;
    FInUnreadableRun = true;
    emit notice(QStringLiteral("The gauge shows a reading that is no number (\"%1\"): such "
                               "readings are not recorded and leave a gap in the test, which "
                               "goes on. The saved test counts them.")
                    .arg(ledText.trimmed()));
}

std::optional<LivePoint> CaptureSession::TakeSample(const QString& ledText, double upperLimit,
                                                    double lowerLimit) {
    if (!AwaitsReply())
        return std::nullopt;
    // Ticks are numbered from 0, so the latest counted tick is FTicks − 1.
    const qint64 tick = FTicks - 1;
    // Counted before parsing, so an unreadable reading is a reply, not a missed tick.
    ++FAnswered;
    FLastAnsweredTick = tick;
    FTailOpen = false;
    double reading = 0.0;
    try {
        reading = numbers::ParseDisplay(ledText, FLocale);
    } catch (const numbers::ConversionError&) {
        TakeUnreadable(ledText);
        return std::nullopt;
    }
    FInUnreadableRun = false;
    const auto x = [](qint64 t) {
        return CaptureBuffers::ElapsedSeconds(t) / time_base::SecondsPerDay;
    };
    LivePoint point{x(tick), reading, upperLimit, lowerLimit, std::nullopt};
    // If the last sample was at tick 3 and this one is at tick 6, GapX is tick 5's x. Paused ticks
    // are not counted, so a pause alone makes no gap.
    if (FLastSampleTick >= 0 && tick > FLastSampleTick + 1)
        point.GapX = x(tick - 1);
    FBuffers.Add(tick, ledText, reading);
    FLastSampleTick = tick;
    emit sampleTaken(CaptureBuffers::ElapsedSeconds(tick), ledText);
    // The state is set directly without opening the tail, so AwaitsReply stays false and Add is
    // never reached with full buffers.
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
    const bool shownBlank = shown.Unit.trimmed().isEmpty();
    // The test's unit; without one, the last good unit when the label is blank, else the label.
    header.Unit = !FUnit.isEmpty() ? FUnit : shownBlank ? FLastGoodUnit : shown.Unit;
    // Limits shown in another unit than the test's do not belong to it.
    const ShownTexts limits = shownBlank || shown.Unit == header.Unit ? shown : ShownTexts{};
    header.UpperLimit = LimitToSave(limits.UpperLimit, FLastGoodUpperLimit, FLocale);
    header.LowerLimit = LimitToSave(limits.LowerLimit, FLastGoodLowerLimit, FLocale);
    header.Description = FTexts.Description;
    header.Max = FBuffers.Max();
    header.Min = FBuffers.Min();
    return header;
}

bool CaptureSession::Save(const ShownTexts& shown, const QString& savedAt,
                          const RecordStore& store) {
    if (!IsAvailable() || !ButtonsFor(FState).Save)
        return false;
    // Built before FSaving is set, so a ConversionError from HeaderFor leaves the session as it
    // was.
    const storage::MeasurementRecord record{HeaderFor(shown, savedAt), FBuffers.Samples(),
                                            Counts()};
    // Announced before store runs, since the window may process events meanwhile and every action
    // checks IsAvailable.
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
    // Emitted on every call, even when the state stays the same.
    emit stateChanged();
}

} // namespace gauge::capture
