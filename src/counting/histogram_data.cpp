/*
 * Turns histogram counts and levels into what a graph draws. HistogramPeak supplies the divisor
 * that HistogramBarHeight scales a count by, so bars compare only when they use the same channel's
 * peak.
 */
#include "counting/histogram_data.h"

#include <algorithm>
#include <cmath>

std::uint32_t HistogramPeak(const HistogramData& data, HistogramChannel channel) {
    // AllColour has the value 4, which is no table index, so it becomes the range 0 to 2; any
    // other channel is a range of one table.
    const int first = channel == HistogramChannel::AllColour ? 0 : int(channel);
    const int last = channel == HistogramChannel::AllColour ? 2 : int(channel);
    std::uint32_t peak = 0;
    for (int t = first; t <= last; ++t)
        peak = std::max(peak, *std::max_element(data.counts[t].begin(), data.counts[t].end()));
    return peak;
}

double HistogramBarHeight(std::uint32_t count, std::uint32_t peak, bool linear) {
    if (peak == 0)
        return 0;
    if (linear)
        return double(count) / peak;
    // Adding 1 inside both logarithms keeps a count of 0 at height 0. With a peak of 99, a count
    // of 9 gives log 10 / log 100 = 0.5.
    return std::log1p(double(count)) / std::log1p(double(peak));
}

std::pair<int, int> HistogramShownLevels(const HistogramLevels& levels, HistogramChannel channel) {
    if (channel != HistogramChannel::AllColour)
        return {levels.low[std::size_t(channel)], levels.high[std::size_t(channel)]};
    return {std::min({levels.low[0], levels.low[1], levels.low[2]}),
            std::max({levels.high[0], levels.high[1], levels.high[2]})};
}
