#include "chart_channels.h"

namespace gauge::chart {

const std::array<ChannelStyle, ChannelCount>& StyleOf() {
    // The upper limit lines have no colour of their own in the form; a light red reads well on
    // the dark plot and tells them apart from the blue lower limit (colour value 16744448).
    static const QColor upper(255, 80, 80);
    static const QColor lower(0, 128, 255);
    static const std::array<ChannelStyle, ChannelCount> styles{{
        {"力值", "Track", QColor(0, 255, 0), 2.0, true},
        {"上限正", "Um limit", upper, 1.0, true},
        {"上限负", "上限压", upper, 1.0, false},
        {"下限正", "Down limit", lower, 1.0, false},
        {"下限负", "Down limit", lower, 1.0, true},
        {"零刻度", "Zero", QColor(255, 255, 0), 1.0, true},
    }};
    return styles;
}

} // namespace gauge::chart
