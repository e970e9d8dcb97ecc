#pragma once
// The chart's six channels: their order, names, legend titles, colours and line widths.

#include <QColor>
#include <array>
#include <cstddef>

namespace gauge {

// The index by which the program addresses a channel.
enum 通道 { 力值 = 0, 上限正, 上限负, 下限正, 下限负, 零刻度 };
inline constexpr std::size_t 通道数 = 6;

struct ChannelStyle {
    const char* 名称; // the channel's name, UTF-8
    const char* 标题; // its title in the legend, UTF-8
    QColor 颜色;
    double 线宽;
    bool 在图例中;
};

const std::array<ChannelStyle, 通道数>& 通道样式();

} // namespace gauge
