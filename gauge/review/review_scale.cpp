#include "review_scale.h"

#include <algorithm>
#include <cmath>

namespace gauge {
namespace {

double 最大幅值(double 上限, double 下限, std::span<const double> 读数) {
    double 最大 = std::max(std::fabs(上限), std::fabs(下限));
    for (const double 值 : 读数)
        最大 = std::max(最大, std::fabs(值));
    return 最大;
}

} // namespace

double 取整到偶数(double 值) {
    const double 下 = std::floor(值);
    const double 余 = 值 - 下;
    if (余 > 0.5 || (余 == 0.5 && std::fmod(下, 2.0) != 0.0))
        return 下 + 1.0;
    return 下;
}

ReviewScale 复查坐标(double 上限, double 下限, std::span<const double> x,
                     std::span<const double> 读数) {
    ReviewScale 坐标;
    double U = 取整到偶数(上限);
    if (!(U > 0.0) || !std::isfinite(U)) {
        U = 最大幅值(上限, 下限, 读数);
        if (!(U > 0.0) || !std::isfinite(U))
            U = 1.0;
    }
    坐标.Y跨度 = 2.4 * U;
    坐标.Y最小值 = -1.2 * U;

    if (x.empty()) {
        坐标.X跨度 = 清除后X跨度;
    } else {
        const double 最后 = *std::max_element(x.begin(), x.end());
        坐标.X跨度 = 最后 > 0.0 ? 最后 : 样本间隔秒 / 每天秒数;
    }
    return 坐标;
}

} // namespace gauge
