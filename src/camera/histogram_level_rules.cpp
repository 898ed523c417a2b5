/*
 * Turns typed text into a level from 0 to 255 and puts it into a channel's low and high pair. The
 * Apply functions change their own copy of the levels and return it with the affected pair in
 * order, whichever end was typed.
 */
#include "camera/histogram_level_rules.h"

#include <algorithm>

namespace {

constexpr int kTop = 255;
constexpr int kColours = 3;

} // namespace

std::optional<int> ParseLevelEntry(const QString& text) {
    const QString trimmed = text.trimmed();
    // Without the digit test, "-5" would fail the conversion below and be taken as 255.
    if (trimmed.isEmpty() ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = trimmed.toULongLong(&ok);
    if (!ok) // more digits than fit: still a number above 255
        return kTop;
    return int(std::min<qulonglong>(value, kTop));
}

HistogramLevels ApplyLowEntry(HistogramLevels levels, HistogramChannel channel, int v) {
    if (channel == HistogramChannel::AllColour) {
        // With highs 200, 180 and 220, typing 230 as the low gives all three colours 220 to 230.
        const int g = std::max({levels.high[0], levels.high[1], levels.high[2]});
        for (std::size_t c = 0; c < kColours; ++c) {
            levels.low[c] = std::uint16_t(std::min(g, v));
            levels.high[c] = std::uint16_t(std::max(g, v));
        }
        return levels;
    }
    const auto k = std::size_t(channel);
    levels.low[k] = std::uint16_t(v);
    // A low typed above the high becomes the high: 10 to 100 with 150 typed gives 100 to 150.
    if (levels.high[k] < v)
        std::swap(levels.low[k], levels.high[k]);
    return levels;
}

HistogramLevels ApplyHighEntry(HistogramLevels levels, HistogramChannel channel, int v) {
    if (channel == HistogramChannel::AllColour) {
        // The smallest low stands for the group: with lows 10, 20 and 30, typing 5 gives 5 to 10.
        const int g = std::min({levels.low[0], levels.low[1], levels.low[2]});
        for (std::size_t c = 0; c < kColours; ++c) {
            levels.high[c] = std::uint16_t(std::max(g, v));
            levels.low[c] = std::uint16_t(std::min(g, v));
        }
        return levels;
    }
    const auto k = std::size_t(channel);
    levels.high[k] = std::uint16_t(v);
    if (v < levels.low[k])
        std::swap(levels.low[k], levels.high[k]);
    return levels;
}

HistogramLevels JoinColourLevels(HistogramLevels levels) {
    const auto [low, high] = HistogramShownLevels(levels, HistogramChannel::AllColour);
    for (std::size_t c = 0; c < kColours; ++c) {
        levels.low[c] = std::uint16_t(low);
        levels.high[c] = std::uint16_t(high);
    }
    return levels;
}

HistogramChannel ChannelOfEntry(bool grey, int entry) {
    if (grey)
        return HistogramChannel::Grey;
    // The cast needs the enum's first three values in list order; a negative entry also means all
    // colours.
    return entry >= 0 && entry < kColours ? HistogramChannel(entry) : HistogramChannel::AllColour;
}
