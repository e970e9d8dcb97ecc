#pragma once
// The chart's six channels: their order, names, legend titles, colours and line widths.

#include <QColor>
#include <array>
#include <cstddef>

namespace gauge::chart {

// The index by which the program addresses a channel.
enum Channel { Force = 0, UpperPositive, UpperNegative, LowerPositive, LowerNegative, Zero };
inline constexpr std::size_t ChannelCount = 6;

struct ChannelStyle {
    const char* Name;  // the channel's name, UTF-8
    const char* Title; // its title in the legend, UTF-8
    QColor Colour;
    double Width;
    bool InLegend;
};

const std::array<ChannelStyle, ChannelCount>& StyleOf();

} // namespace gauge::chart
