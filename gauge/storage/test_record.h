#pragma once
// A stored test as the database holds it: the list row of the test and its samples.

#include <QString>
#include <QtGlobal>
#include <span>

namespace gauge {

// One row of the test list: the New dialog's texts, what the window showed at saving, and the
// extremes of the captured readings.
struct TestHeader {
    qint64 SID = 0;
    QString 测试名称;
    QString 测试批次;
    QString 测试时间; // time of saving, as text in the user's locale
    QString 单位;
    double 上限 = 0.0;
    double 下限 = 0.0;
    QString 描述;
    double 最大值 = 0.0;
    double 最小值 = 0.0;
};

// One stored sample, in the texts it is stored as.
struct SampleRow {
    qint64 PID = 0;
    QString 测试时间; // elapsed seconds, "0.0" in the user's locale
    QString 测试数据; // the reading as the display showed it
};

// The samples of a capture, as the capture buffers hold them: entry k - 1 is sample k.
struct CapturedSamples {
    std::span<const float> 时间; // elapsed seconds
    std::span<const QString> 读数;
};

} // namespace gauge
