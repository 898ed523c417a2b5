#pragma once
// A histogram as the graph draws it: four tables of 256 counts, one per channel (blue, green, red,
// grey), and the low and high level of each channel.

#include <array>
#include <cstdint>
#include <utility>

// The graph's channels; AllColour draws and edits blue, green and red together.
enum class HistogramChannel : int { Blue = 0, Green = 1, Red = 2, Grey = 3, AllColour = 4 };
constexpr int kHistogramTables = 4;
constexpr int kHistogramBins = 256;

using HistogramTables = std::array<std::array<std::uint32_t, kHistogramBins>, kHistogramTables>;

struct HistogramData {
    HistogramTables counts{};
    void Clear() { counts = {}; }
};

struct HistogramLevels {
    std::array<std::uint16_t, kHistogramTables> low{0, 0, 0, 0};
    std::array<std::uint16_t, kHistogramTables> high{255, 255, 255, 255};
    bool operator==(const HistogramLevels&) const = default;
};

// The largest count of the channel's tables (AllColour: of blue, green and red).
std::uint32_t HistogramPeak(const HistogramData& data, HistogramChannel channel);
// The bar height, 0 to 1, of a count against the peak: linear, or log(1 + count) / log(1 + peak).
double HistogramBarHeight(std::uint32_t count, std::uint32_t peak, bool linear);
// The low and high shown for the channel: its own, or for AllColour the smallest colour low and the
// largest colour high.
std::pair<int, int> HistogramShownLevels(const HistogramLevels& levels, HistogramChannel channel);
