#include "composite/edf_overshoot_limit.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The 3 x 3 darkest and brightest are taken in two passes, along the row and then down the column:
// the least of three leasts is the least of nine. Each row's pass along it is made once and kept
// for the three output rows that read it.
struct RowExtremes {
    std::vector<std::uint8_t> channel; // the channel's bytes of the row, side by side
    std::vector<std::uint8_t> low;     // darkest of each pixel and its left and right neighbours
    std::vector<std::uint8_t> high;    // brightest of the same
};

template <typename Pick>
void AlongRow(const std::uint8_t* interleaved, int byte, int width, std::vector<std::uint8_t>& channel,
              std::vector<std::uint8_t>& out, Pick pick) {
    for (int x = 0; x < width; ++x)
        channel[std::size_t(x)] = interleaved[3 * std::size_t(x) + std::size_t(byte)];
    if (width == 1) {
        out[0] = channel[0];
        return;
    }
    out[0] = pick(channel[0], channel[1]);
    for (int x = 1; x + 1 < width; ++x)
        out[std::size_t(x)] =
            pick(pick(channel[std::size_t(x) - 1], channel[std::size_t(x)]), channel[std::size_t(x) + 1]);
    out[std::size_t(width) - 1] = pick(channel[std::size_t(width) - 2], channel[std::size_t(width) - 1]);
}

void MakeRow(RowExtremes& row, const EdfFrameRange& range, int byte, int width, int y) {
    const std::size_t o = std::size_t(y) * range.stride;
    const auto least = [](std::uint8_t a, std::uint8_t b) { return std::min(a, b); };
    const auto most = [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); };
    AlongRow(range.darkest + o, byte, width, row.channel, row.low, least);
    AlongRow(range.brightest + o, byte, width, row.channel, row.high, most);
}

} // namespace

bool LimitToNeighbourRange(float* plane, std::size_t planeStride, float planeScale,
                           const EdfFrameRange& range, int byte, int width, int height,
                           const EdfFlag* runFlag) {
    if (width < 1 || height < 1)
        return true;
    std::array<RowExtremes, 3> rows;
    for (RowExtremes& r : rows)
        r.channel.resize(std::size_t(width)), r.low.resize(std::size_t(width)),
            r.high.resize(std::size_t(width));
    // rows[y % 3] holds row y's pass along it.
    MakeRow(rows[0], range, byte, width, 0);
    if (height > 1)
        MakeRow(rows[1], range, byte, width, 1);
    for (int y = 0; y < height; ++y) {
        if (!edf_flag_set(runFlag))
            return false;
        if (y + 1 < height && y >= 1)
            MakeRow(rows[std::size_t(y + 1) % 3], range, byte, width, y + 1);
        const RowExtremes& above = rows[std::size_t(std::max(0, y - 1)) % 3];
        const RowExtremes& here = rows[std::size_t(y) % 3];
        const RowExtremes& below = rows[std::size_t(std::min(height - 1, y + 1)) % 3];
        float* out = plane + std::size_t(y) * planeStride;
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(x);
            const int low = std::min({above.low[i], here.low[i], below.low[i]});
            const int high = std::max({above.high[i], here.high[i], below.high[i]});
            // A neighbourhood no frame covered has no range to hold it to.
            if (low <= high)
                out[x] = std::clamp(out[x], float(low) * planeScale, float(high) * planeScale);
        }
    }
    return true;
}
