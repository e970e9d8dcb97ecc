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

// The New dialog's three boxes.
struct MeasurementTexts {
    QString Name;
    QString Batch;
    QString Description;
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
struct LivePoint {
    double X = 0.0;
    double Reading = 0.0;
    double UpperLimit = 0.0;
    double LowerLimit = 0.0;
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
    // The test under way has taken samples that are neither saved nor dropped.
    bool HasUnsavedSamples() const;
    // The x of the next sample on the chart, in days: sample k lies at 0.2 (k - 1) s.
    double AxisClock() const {
        return CaptureBuffers::ElapsedSeconds(FBuffers.SampleCount()) / time_base::SecondsPerDay;
    }

    // The New dialog's own check: no box may be empty (blanks count as filled).
    static bool IsComplete(const MeasurementTexts& text);

    // The New dialog's OK, after the window has cleared the chart: the test gets SID last + 1
    // (1 for an empty list) and is prepared. Returns the y range the chart is to show, from the
    // upper limit shown. Raises ConversionError, before anything changes, when that limit is
    // no number. Refused (none) unless idle or with a box empty.
    std::optional<YRange> ConfirmNew(const MeasurementTexts& text, const QString& upperLimitText,
                                     std::optional<qint64> lastSid);
    // Start: sample count, elapsed time and axis clock from 0. The window then resets the
    // chart for the test. Each returns false, changing nothing, when its button is off.
    bool Start();
    // Pause, or Continue when paused; no gap in the time stamps either way.
    bool PauseOrContinue();
    bool Stop();
    // "Canel", in every state but idle: the test is dropped. The window then resets the chart.
    bool Cancel();

    // Every normal reply's texts, after the labels show them: the last good unit and limits
    // are kept, for a save after the labels have been blanked.
    void NoteReply(const ShownTexts& shown);
    // The sample step, for every normal reply: while the test runs, stores the reading the
    // LED shows and returns the chart points to add (the limits are the reply's). Raises
    // ConversionError, storing nothing, when the text is no number. The sample that fills the
    // buffers stops the test and emits captureFull once.
    std::optional<LivePoint> TakeSample(const QString& ledText, double upperLimit,
                                        double lowerLimit);

    // The list row Save would write now: the unit and limits shown (or, where a label is blank
    // or no number, those of the last good reply) and the extremes of the samples themselves.
    // Raises ConversionError when a limit has no number to fall back on.
    storage::MeasurementHeader HeaderFor(const ShownTexts& shown, const QString& savedAt) const;
    // Save, when paused or stopped: hands the record of the test (its list row as HeaderFor
    // makes it, and its samples) to `store`, which writes it, and ends the test once `store`
    // has returned. What `store` raises (the record was not kept) leaves the test as it was,
    // Save enabled, for another try, and goes on to the caller; so does a ConversionError of
    // the list row. While `store` runs (the window may process events meanwhile) every action
    // is refused. False, doing nothing, when Save is off.
    bool Save(const ShownTexts& shown, const QString& savedAt, const RecordStore& store);

signals:
    // After every change of the state (and of the buttons).
    void stateChanged();
    // Once, when the buffers are full and the test has been stopped; says why.
    void captureFull(const QString& message);

private:
    void SetState(MeasurementState state);
    bool IsAvailable() const { return !FSaving; }

    QLocale FLocale;
    MeasurementState FState = MeasurementState::Idle;
    bool FSaving = false;
    qint64 FSID = 0;
    MeasurementTexts FTexts;
    CaptureBuffers FBuffers;
    QString FLastGoodUnit;
    std::optional<double> FLastGoodUpperLimit;
    std::optional<double> FLastGoodLowerLimit;
};

} // namespace gauge::capture
