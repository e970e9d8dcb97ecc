#pragma once
// One test at a time, from the New dialog to Save: its state and the test buttons that follow
// from it, the sample step run for every normal reply while the test runs, and the record that
// Save writes. The window draws; the session decides. Main thread only.

#include "capture_buffers.h"
#include "measurement_state.h"
#include "storage/measurement.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace gauge::capture {

// The New dialog's boxes: the three a test needs, and who records it (may be empty).
struct MeasurementTexts {
    QString Name;
    QString Batch;
    QString Description;
    QString Operator{};
};

// What the window's labels show of the gauge's unit and limits (单位显示0, 上限显示, 下限显示).
struct ShownTexts {
    QString Unit;
    QString UpperLimit;
    QString LowerLimit;
};

// Writes a finished test where it is kept; raises when it could not.
using RecordStore = std::function<void(const storage::MeasurementRecord& record)>;

// A y axis range: minimum, then span.
struct YRange {
    double Min = 0.0;
    double Span = 0.0;
};

// The chart points of one sample: x in days, the reading as displayed, the limits of the reply.
// GapX, when the ticks before this sample brought none, is an x inside that gap, where the
// chart breaks its line.
struct LivePoint {
    double X = 0.0;
    double Reading = 0.0;
    double UpperLimit = 0.0;
    double LowerLimit = 0.0;
    std::optional<double> GapX;
};

class CaptureSession : public QObject {
    Q_OBJECT

public:
    // Allocates the capture buffers for the whole run. Numbers are read with `locale`.
    explicit CaptureSession(const QLocale& locale = QLocale(), QObject* parent = nullptr);

    MeasurementState State() const { return FState; }
    // The test buttons as the state wants them; while a save is writing, only New stays on.
    CaptureButtons Buttons() const;
    // Samples are taken while this holds.
    bool IsRunning() const { return IsSampling(FState); }
    bool IsSaving() const { return FSaving; }

    qint64 CurrentSid() const { return FSID; }
    const MeasurementTexts& Texts() const { return FTexts; }
    const CaptureBuffers& Buffers() const { return FBuffers; }
    qsizetype SampleCount() const { return FBuffers.SampleCount(); }
    // The unit the test is recorded in: the gauge's unit at Start (or at its first reply, when
    // none had come before). Empty until then.
    const QString& Unit() const { return FUnit; }
    // Poll ticks of the test without a reply, and replies whose reading was no number.
    storage::CaptureCounts Counts() const;
    // The test under way has taken samples that are neither saved nor dropped.
    bool HasUnsavedSamples() const;

    // The New dialog's own check: no box may be empty (blanks count as filled).
    static bool IsComplete(const MeasurementTexts& text);

    // The New dialog's OK, after the window has cleared the chart: the test gets SID last + 1
    // (1 for an empty list) and is prepared. Returns the y range the chart is to show, from the
    // upper limit shown. Raises ConversionError, before anything changes, when that limit is
    // no number. Refused (none) unless idle or with a box empty.
    std::optional<YRange> ConfirmNew(const MeasurementTexts& text, const QString& upperLimitText,
                                     std::optional<qint64> lastSid);
    // Start: sample count and ticks from 0, the unit fixed as the last reply showed it. The
    // window then resets the chart for the test. Each returns false, changing nothing, when its
    // button is off.
    bool Start();
    // Pause, or Continue when paused; the ticks of a pause are left out of the time stamps.
    // Continue is refused, with a notice, while the gauge shows another unit than the test's.
    bool PauseOrContinue();
    bool Stop();
    // "Canel", in every state but idle: the test is dropped. The window then resets the chart.
    bool Cancel();

    // A tick of the poll clock, every 0.2 s whether or not a poll went out or was answered:
    // while the test runs, the test's time moves on by one tick.
    void Tick();
    // Every normal reply's texts, after the labels show them: the last good unit and limits
    // are kept, for a save after the labels have been blanked. A reply in another unit than
    // the running test's pauses the test with a notice.
    void NoteReply(const ShownTexts& shown);
    // The sample step, for every normal reply after NoteReply: stores the reading the LED
    // shows at the latest tick and returns the chart points to add (the limits are the
    // reply's). The reply to the poll of the last tick before a pause or stop is still taken.
    // Nothing is stored for a reply to a poll from before Start, for a second reply within a
    // tick, or for a reading that is no number; such a reading is counted, and the first of a
    // run of them gives a notice. The sample that fills the buffers stops the test and emits
    // captureFull once.
    std::optional<LivePoint> TakeSample(const QString& ledText, double upperLimit,
                                        double lowerLimit);

    // The list row Save would write now: the test's unit, the limits shown (or, where a label is
    // blank or no number or the gauge shows another unit, those of the last good reply in the
    // test's unit) and the extremes of the samples themselves. Raises ConversionError when a
    // limit has no number to fall back on.
    storage::MeasurementHeader HeaderFor(const ShownTexts& shown, const QString& savedAt) const;
    // Save, when paused or stopped: hands the record of the test (its list row as HeaderFor
    // makes it, its samples and its counts) to `store`, which writes it, and ends the test once
    // `store` has returned. What `store` raises (the record was not kept) leaves the test as it
    // was, Save enabled, for another try, and goes on to the caller; so does a ConversionError of
    // the list row. While `store` runs (the window may process events meanwhile) every action
    // is refused. False, doing nothing, when Save is off.
    bool Save(const ShownTexts& shown, const QString& savedAt, const RecordStore& store);

signals:
    // After every change of the state (and of the buttons).
    void stateChanged();
    // Once, when the buffers are full and the test has been stopped; says why.
    void captureFull(const QString& message);
    // What the operator is to be told about the test: a unit change that paused it, a refused
    // Continue, the first of a run of readings that are no number.
    void notice(const QString& message);
    // After each sample stored, with its time stamp and text, for the recording's journal.
    void sampleTaken(double seconds, const QString& reading);

private:
    void SetState(MeasurementState state);
    bool IsAvailable() const { return !FSaving; }
    // Whether a reply now answers a poll of the test: the latest tick's while the test runs,
    // or the one last counted before a pause or stop, until the next tick.
    bool AwaitsReply() const;
    void TakeUnreadable(const QString& ledText);

    QLocale FLocale;
    MeasurementState FState = MeasurementState::Idle;
    bool FSaving = false;
    qint64 FSID = 0;
    MeasurementTexts FTexts;
    CaptureBuffers FBuffers;
    QString FUnit;
    // Ticks counted since Start, pauses left out; tick k of the test lies at 0.2 k s.
    qint64 FTicks = 0;
    // Ticks answered by a sample, an unreadable reading or a reply in another unit.
    qint64 FAnswered = 0;
    qint64 FLastAnsweredTick = -1;
    qint64 FLastSampleTick = -1;
    // The last tick counted was followed by a pause or stop, and no tick since.
    bool FTailOpen = false;
    qint64 FUnreadable = 0;
    bool FInUnreadableRun = false;
    QString FLastGoodUnit;
    std::optional<double> FLastGoodUpperLimit;
    std::optional<double> FLastGoodLowerLimit;
};

} // namespace gauge::capture
