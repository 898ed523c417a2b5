#include "composite/edf_overshoot_limit.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The 3 x 3 darkest and brightest are taken in two passes, along the row and then down the column:
// the least of three leasts is the least of nine. Each row's pass along it is made once and kept
// for the three output rows that read it.
struct RowExtremes {
    std::vector<std::uint8_t> low;  // darkest of each pixel and its left and right neighbours
    std::vector<std::uint8_t> high; // brightest of the same
};

// One channel of an interleaved row, pixel by pixel, into `channel`, then the extreme of each pixel
// and its neighbours (the edges have one neighbour) into `out`.
template <typename Pick>
void AlongRow(const std::uint8_t* __restrict interleaved, int width, std::uint8_t* __restrict channel,
              std::uint8_t* __restrict out, Pick pick) {
    for (int x = 0; x < width; ++x)
        channel[x] = interleaved[3 * x];
    if (width == 1) {
        out[0] = channel[0];
        return;
    }
    out[0] = pick(channel[0], channel[1]);
    for (int x = 1; x < width - 1; ++x)
        out[x] = pick(pick(channel[x - 1], channel[x]), channel[x + 1]);
    out[width - 1] = pick(channel[width - 2], channel[width - 1]);
}

std::uint8_t Least(std::uint8_t a, std::uint8_t b) {
    return a < b ? a : b;
}
std::uint8_t Most(std::uint8_t a, std::uint8_t b) {
    return a > b ? a : b;
}

void MakeRow(RowExtremes& row, std::vector<std::uint8_t>& channel, const EdfFrameRange& range, int byte,
             int width, int y) {
    const std::size_t o = std::size_t(y) * range.stride + std::size_t(byte);
    AlongRow(range.darkest + o, width, channel.data(), row.low.data(), Least);
    AlongRow(range.brightest + o, width, channel.data(), row.high.data(), Most);
}

// Holds each value of the row within its neighbourhood's range; a neighbourhood no frame covered
// (darkest above brightest) has no range to hold it to.
void LimitRow(float* __restrict out, const std::uint8_t* __restrict lowAbove,
              const std::uint8_t* __restrict low, const std::uint8_t* __restrict lowBelow,
              const std::uint8_t* __restrict highAbove, const std::uint8_t* __restrict high,
              const std::uint8_t* __restrict highBelow, float scale, int width) {
    for (int x = 0; x < width; ++x) {
        const std::uint8_t l = Least(Least(lowAbove[x], low[x]), lowBelow[x]);
        const std::uint8_t h = Most(Most(highAbove[x], high[x]), highBelow[x]);
        const float v = out[x];
        const float held = std::min(std::max(v, float(l) * scale), float(h) * scale);
        out[x] = l <= h ? held : v;
    }
}

} // namespace

bool LimitToNeighbourRange(float* plane, std::size_t planeStride, float planeScale,
                           const EdfFrameRange& range, int byte, int width, int height,
                           const EdfFlag* runFlag) {
    if (width < 1 || height < 1)
        return true;
    std::vector<std::uint8_t> channel(static_cast<std::size_t>(width));
    std::array<RowExtremes, 3> rows;
    for (RowExtremes& r : rows) {
        r.low.resize(std::size_t(width));
        r.high.resize(std::size_t(width));
    }
    // rows[y % 3] holds row y's pass along it.
    MakeRow(rows[0], channel, range, byte, width, 0);
    if (height > 1)
        MakeRow(rows[1], channel, range, byte, width, 1);
    for (int y = 0; y < height; ++y) {
        if (!edf_flag_set(runFlag))
            return false;
        if (y + 1 < height && y >= 1)
            MakeRow(rows[std::size_t(y + 1) % 3], channel, range, byte, width, y + 1);
        const RowExtremes& above = rows[std::size_t(std::max(0, y - 1)) % 3];
        const RowExtremes& here = rows[std::size_t(y) % 3];
        const RowExtremes& below = rows[std::size_t(std::min(height - 1, y + 1)) % 3];
        LimitRow(plane + std::size_t(y) * planeStride, above.low.data(), here.low.data(), below.low.data(),
                 above.high.data(), here.high.data(), below.high.data(), planeScale, width);
    }
    return true;
}
