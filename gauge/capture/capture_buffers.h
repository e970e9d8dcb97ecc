#pragma once
// The samples of the test being recorded: elapsed time and displayed reading of each sample,
// in two buffers allocated once for the whole run. Time stamps follow the sample number, 0.2 s
// apart, whatever the real spacing of the gauge's replies was.

#include "test_record.h"
#include "time_base.h"

#include <QString>
#include <optional>
#include <vector>

namespace gauge {

class CaptureBuffers {
public:
    // About 55 hours of samples.
    static constexpr qsizetype 容量 = 1'000'000;

    CaptureBuffers();

    // Starts over at sample 1. The entries stay allocated; those beyond the count are stale.
    void 重新开始();
    // Stores the next sample: its time stamp, the text the display showed and its value (for
    // the extremes). The text is shared, not copied. Raises std::logic_error when full.
    void 加入(const QString& 读数文本, double 读数);

    qsizetype 样本数() const { return F样本数; }
    bool 已满() const { return F样本数 == 容量; }
    // The elapsed seconds of the sample at `index` (0 for sample 1).
    static double 经过时间(qsizetype index) { return 样本间隔秒 * static_cast<double>(index); }

    // The extremes of the readings taken, none before the first sample.
    std::optional<double> 最大值() const;
    std::optional<double> 最小值() const;

    // The samples taken, for saving; valid until the next sample or start.
    CapturedSamples 样本() const;

private:
    std::vector<float> F时间;
    std::vector<QString> F读数;
    qsizetype F样本数 = 0;
    double F最大值 = 0.0;
    double F最小值 = 0.0;
};

} // namespace gauge
