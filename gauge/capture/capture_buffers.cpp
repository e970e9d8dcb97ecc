#include "capture_buffers.h"

#include <algorithm>
#include <stdexcept>

namespace gauge {

CaptureBuffers::CaptureBuffers()
    : F时间(static_cast<std::size_t>(容量)), F读数(static_cast<std::size_t>(容量)) {}

void CaptureBuffers::重新开始() {
    F样本数 = 0;
}

void CaptureBuffers::加入(const QString& 读数文本, double 读数) {
    if (已满())
        throw std::logic_error("the capture buffers are full");
    const auto k = static_cast<std::size_t>(F样本数);
    F时间[k] = static_cast<float>(经过时间(F样本数));
    F读数[k] = 读数文本;
    F最大值 = F样本数 == 0 ? 读数 : std::max(F最大值, 读数);
    F最小值 = F样本数 == 0 ? 读数 : std::min(F最小值, 读数);
    ++F样本数;
}

std::optional<double> CaptureBuffers::最大值() const {
    return F样本数 == 0 ? std::nullopt : std::optional(F最大值);
}

std::optional<double> CaptureBuffers::最小值() const {
    return F样本数 == 0 ? std::nullopt : std::optional(F最小值);
}

CapturedSamples CaptureBuffers::样本() const {
    const auto count = static_cast<std::size_t>(F样本数);
    return {std::span(F时间).first(count), std::span(F读数).first(count)};
}

} // namespace gauge
