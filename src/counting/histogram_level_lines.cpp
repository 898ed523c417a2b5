/*
 * Converts between levels and pixels of a graph and works out the level pair left by a dropped
 * line. DropLevelLine gets a copy of the levels and returns it changed, so the caller has to store
 * the result.
 */
#include "counting/histogram_level_lines.h"

#include <algorithm>
#include <cstddef>

int HistogramLevelX(int level, int left, int width) {
    return left + int(double(level) * width / 255.0);
}

int HistogramLevelAt(int x, int left, int width) {
    if (width <= 0)
        return 0;
    // Both conversions truncate, so a round trip can lose a level: at width 100, level 128 lies at
    // x 50, which reads back as 127.
    return std::clamp(int(double(x - left) * 255.0 / width), 0, 255);
}

std::pair<int, int> DrawnLevelPair(int low, int high) {
    if (low > high)
        std::swap(low, high);
    if (low == high) {
        // A pair 7, 7 becomes 6, 8, while 0, 0 becomes 0, 1 and 255, 255 becomes 254, 255.
        low = low <= 1 ? 0 : low - 1;
        high = std::min(high + 1, 255);
    }
    return {low, high};
}

HistogramLevels DropLevelLine(HistogramLevels levels, HistogramChannel channel, bool lowLine, int v) {
    const auto level = std::uint16_t(std::clamp(v, 0, 255));
    if (channel == HistogramChannel::AllColour) {
        for (std::size_t c = 0; c < 3; ++c)
            (lowLine ? levels.low : levels.high)[c] = level;
        return levels;
    }
    const auto c = std::size_t(channel);
    int low = levels.low[c], high = levels.high[c];
    if (lowLine) {
        low = level;
        // The dragged line takes over the other role on crossing: low dropped at 200 with high at
        // 150 stores 150 and 200.
        if (low > high)
            std::swap(low, high);
    } else {
        high = level;
        if (low > high)
            std::swap(low, high);
    }
    if (low == high)
        std::tie(low, high) = DrawnLevelPair(low, high);
    levels.low[c] = std::uint16_t(low);
    levels.high[c] = std::uint16_t(high);
    return levels;
}

bool HistogramChannelEditable(bool grey, HistogramChannel channel) {
    return grey ? channel == HistogramChannel::Grey : channel != HistogramChannel::Grey;
}
