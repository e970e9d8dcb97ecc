#pragma once
// One test at a time, from the New dialog to Save: its state and the test buttons that follow
// from it, the sample step run for every normal reply while the test runs, and the record that
// Save writes. The window draws; the session decides. Main thread only.

#include "capture_buffers.h"
#include "test_database.h"
#include "test_state.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <optional>

namespace gauge {

// The New dialog's three boxes.
struct TestTexts {
    QString 名称;
    QString 批次;
    QString 描述;
};

// What the window's labels show of the gauge's unit and limits (单位显示0, 上限显示, 下限显示).
struct ShownTexts {
    QString 单位;
    QString 上限;
    QString 下限;
};

// A y axis range: minimum, then span.
struct YRange {
    double 最小值 = 0.0;
    double 跨度 = 0.0;
};

// The chart points of one sample: x in days, the reading as displayed, the limits of the reply.
struct LivePoint {
    double x = 0.0;
    double 读数 = 0.0;
    double 上限 = 0.0;
    double 下限 = 0.0;
};

class CaptureSession : public QObject {
    Q_OBJECT

public:
    // Allocates the capture buffers for the whole run. Numbers are read with `区域`.
    explicit CaptureSession(const QLocale& 区域 = QLocale(), QObject* parent = nullptr);

    TestState 状态() const { return F状态; }
    // The test buttons as the state wants them; while a save is writing, only New stays on.
    TestButtons 按钮() const;
    // Samples are taken while this holds.
    bool 运行中() const { return 采样中(F状态); }
    bool 保存中() const { return F保存中; }

    qint64 当前SID() const { return FSID; }
    const TestTexts& 测试文本() const { return F文本; }
    const CaptureBuffers& 缓冲区() const { return F缓冲; }
    qsizetype 样本数() const { return F缓冲.样本数(); }
    // The x of the next sample on the chart, in days: sample k lies at 0.2 (k - 1) s.
    double 轴时钟() const { return CaptureBuffers::经过时间(F缓冲.样本数()) / 每天秒数; }

    // The New dialog's own check: no box may be empty (blanks count as filled).
    static bool 参数完整(const TestTexts& 文本);

    // The New dialog's OK, after the window has cleared the chart: the test gets SID last + 1
    // (1 for an empty list) and is prepared. Returns the y range the chart is to show, from the
    // upper limit shown. Raises ConversionError, before anything changes, when that limit is
    // no number. Refused (none) unless idle or with a box empty.
    std::optional<YRange> 确认新建(const TestTexts& 文本, const QString& 上限文本,
                                   std::optional<qint64> 最后SID);
    // Start: sample count, elapsed time and axis clock from 0. The window then resets the
    // chart for the test. Each returns false, changing nothing, when its button is off.
    bool 开始();
    // Pause, or Continue when paused; no gap in the time stamps either way.
    bool 暂停或继续();
    bool 结束();
    // "Canel", in every state but idle: the test is dropped. The window then resets the chart.
    bool 取消();

    // Every normal reply's texts, after the labels show them: the last good unit and limits
    // are kept, for a save after the labels have been blanked.
    void 记录应答(const ShownTexts& 显示);
    // The sample step, for every normal reply: while the test runs, stores the reading the
    // LED shows and returns the chart points to add (the limits are the reply's). Raises
    // ConversionError, storing nothing, when the text is no number. The sample that fills the
    // buffers stops the test and emits captureFull once.
    std::optional<LivePoint> 采样(const QString& LED文本, double 上限, double 下限);

    // The list row Save would write now: the unit and limits shown (or, where a label is blank
    // or no number, those of the last good reply) and the extremes of the samples themselves.
    // Raises ConversionError when a limit has no number to fall back on.
    TestHeader 表头(const ShownTexts& 显示, const QString& 保存时间) const;
    // Save, when paused or stopped: writes the test in one transaction and ends it. The state
    // stays until the database has committed; a failure raises DatabaseError or
    // ConversionError and leaves the test as it was, Save enabled, for another try. Progress is
    // reported during the write (so that the window may process events); meanwhile every
    // action is refused.
    bool 保存(TestDatabase& 数据库, const ShownTexts& 显示,
              const QDateTime& 时间 = QDateTime::currentDateTime(), const SaveProgress& 进度 = {});

signals:
    // After every change of the state (and of the buttons).
    void stateChanged();
    // Once, when the buffers are full and the test has been stopped; says why.
    void captureFull(const QString& message);

private:
    void 设状态(TestState 状态);
    bool 可操作() const { return !F保存中; }

    QLocale F区域;
    TestState F状态 = TestState::Idle;
    bool F保存中 = false;
    qint64 FSID = 0;
    TestTexts F文本;
    CaptureBuffers F缓冲;
    QString F有效单位;
    std::optional<double> F有效上限;
    std::optional<double> F有效下限;
};

} // namespace gauge
