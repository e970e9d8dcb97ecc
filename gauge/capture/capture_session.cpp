#include "capture_session.h"

#include "number_text.h"

namespace gauge {
namespace {

// The limit a label shows, if it shows one.
std::optional<double> 显示的数值(const QString& 文本, const QLocale& 区域) {
    try {
        return 文本转数值(文本, 区域);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// The limit to save: the one shown, else the last good one; with neither, the shown text's
// conversion error.
double 保存的限值(const QString& 显示, const std::optional<double>& 有效, const QLocale& 区域) {
    if (const auto value = 显示的数值(显示, 区域))
        return *value;
    if (有效)
        return *有效;
    return 文本转数值(显示, 区域);
}

} // namespace

CaptureSession::CaptureSession(const QLocale& 区域, QObject* parent)
    : QObject(parent), F区域(数值区域(区域)) {}

TestButtons CaptureSession::按钮() const {
    TestButtons buttons = 按钮状态(F状态);
    if (F保存中)
        buttons.开始 = buttons.暂停 = buttons.结束 = buttons.保存 = false;
    return buttons;
}

bool CaptureSession::参数完整(const TestTexts& 文本) {
    return !文本.名称.isEmpty() && !文本.批次.isEmpty() && !文本.描述.isEmpty();
}

std::optional<YRange> CaptureSession::确认新建(const TestTexts& 文本, const QString& 上限文本,
                                               std::optional<qint64> 最后SID) {
    if (!可操作() || F状态 != TestState::Idle || !参数完整(文本))
        return std::nullopt;
    const double 上限 = 文本转数值(上限文本, F区域);
    FSID = 最后SID ? *最后SID + 1 : 1;
    F文本 = 文本;
    设状态(TestState::Prepared);
    return YRange{-1.2 * 上限, 2.4 * 上限};
}

bool CaptureSession::开始() {
    if (!可操作() || !按钮状态(F状态).开始)
        return false;
    F缓冲.重新开始();
    设状态(TestState::Running);
    return true;
}

bool CaptureSession::暂停或继续() {
    if (!可操作() || !按钮状态(F状态).暂停)
        return false;
    设状态(F状态 == TestState::Paused ? TestState::Continued : TestState::Paused);
    return true;
}

bool CaptureSession::结束() {
    if (!可操作() || !按钮状态(F状态).结束)
        return false;
    设状态(TestState::Stopped);
    return true;
}

bool CaptureSession::取消() {
    if (!可操作() || F状态 == TestState::Idle)
        return false;
    设状态(TestState::Idle);
    return true;
}

void CaptureSession::记录应答(const ShownTexts& 显示) {
    if (!显示.单位.trimmed().isEmpty())
        F有效单位 = 显示.单位;
    if (const auto 上限 = 显示的数值(显示.上限, F区域))
        F有效上限 = 上限;
    if (const auto 下限 = 显示的数值(显示.下限, F区域))
        F有效下限 = 下限;
}

std::optional<LivePoint> CaptureSession::采样(const QString& LED文本, double 上限, double 下限) {
    if (!运行中())
        return std::nullopt;
    const double 读数 = 文本转数值(LED文本, F区域);
    const LivePoint 点{轴时钟(), 读数, 上限, 下限};
    F缓冲.加入(LED文本, 读数);
    if (F缓冲.已满()) {
        设状态(TestState::Stopped);
        emit captureFull(
            QStringLiteral("The test has been stopped: it holds %1 samples, as many as a test "
                           "can keep. Save it to keep them.")
                .arg(CaptureBuffers::容量));
    }
    return 点;
}

TestHeader CaptureSession::表头(const ShownTexts& 显示, const QString& 保存时间) const {
    TestHeader header;
    header.SID = FSID;
    header.测试名称 = F文本.名称;
    header.测试批次 = F文本.批次;
    header.测试时间 = 保存时间;
    header.单位 = 显示.单位.trimmed().isEmpty() ? F有效单位 : 显示.单位;
    header.上限 = 保存的限值(显示.上限, F有效上限, F区域);
    header.下限 = 保存的限值(显示.下限, F有效下限, F区域);
    header.描述 = F文本.描述;
    header.最大值 = F缓冲.最大值().value_or(0.0);
    header.最小值 = F缓冲.最小值().value_or(0.0);
    return header;
}

bool CaptureSession::保存(TestDatabase& 数据库, const ShownTexts& 显示, const QDateTime& 时间,
                          const SaveProgress& 进度) {
    if (!可操作() || !按钮状态(F状态).保存)
        return false;
    const TestHeader header = 表头(显示, 数据库.保存时间文本(时间));
    F保存中 = true;
    emit stateChanged();
    try {
        数据库.保存测试(header, F缓冲.样本(), 进度);
    } catch (...) {
        F保存中 = false;
        emit stateChanged();
        throw;
    }
    F保存中 = false;
    设状态(TestState::Idle);
    return true;
}

void CaptureSession::设状态(TestState 状态) {
    F状态 = 状态;
    emit stateChanged();
}

} // namespace gauge
