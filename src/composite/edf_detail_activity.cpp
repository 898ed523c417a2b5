#include "composite/edf_detail_activity.h"
#include "platform/vector_versions.h"

#include <algorithm>
#include <utility>

namespace {

// One channel's detail: the squared difference less the part that grows with brightness; under 4
// counts as none.
inline int ChannelDetail(int value, int sharpened) {
    const int d = value - sharpened;
    const int a = d * (d - value / 64);
    return a < 4 ? 0 : a;
}

// AVX2 versions: the compiler's eight 32-bit lanes; edf_bench at each level in bench/README.md
// ("Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, WriteChannelDetail,
                           (const std::uint8_t* v, const std::uint8_t* s, int width, std::int32_t* activity),
                           (v, s, width, activity)) {
    for (int x = 0; x < width; ++x)
        activity[x] = ChannelDetail(v[3 * x], s[x]);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, AddToChannelDetail,
                           (const std::uint8_t* v, const std::uint8_t* s, int width, std::int32_t* activity),
                           (v, s, width, activity)) {
    for (int x = 0; x < width; ++x)
        activity[x] += ChannelDetail(v[3 * x], s[x]);
}

} // namespace

void AddChannelDetail(const std::uint8_t* frame, int byte, const std::uint8_t* sharpened, int width,
                      std::int32_t* activity, bool first) {
    if (first)
        WriteChannelDetail(frame + byte, sharpened, width, activity);
    else
        AddToChannelDetail(frame + byte, sharpened, width, activity);
}

namespace {

// Interior rows first .. end - 1 (within 1 .. h - 2) of one pass. `above` and `below` are rows
// first - 1 and end as they were before the pass (another band may have smoothed them already), or
// null where the map's own row still holds them. False when the run flag was found cleared.
bool SmoothInteriorRows(std::int32_t* m, int w, int first, int end, const std::int32_t* above,
                        const std::int32_t* below, std::vector<std::int32_t> (&rows)[3],
                        const EdfFlag* runFlag) {
    auto horizontal = [&](const std::int32_t* r, std::vector<std::int32_t>& out) {
        for (int x = 1; x <= w - 2; ++x)
            out[std::size_t(x)] = r[x - 1] + r[x] + r[x + 1];
    };
    const auto original = [&](int y) {
        if (y == first - 1 && above != nullptr)
            return above;
        if (y == end && below != nullptr)
            return below;
        return static_cast<const std::int32_t*>(m + std::size_t(y) * w);
    };
    horizontal(original(first - 1), rows[0]);
    horizontal(original(first), rows[1]);
    for (int y = first; y < end; ++y) {
        if (!edf_flag_set(runFlag))
            return false;
        horizontal(original(y + 1), rows[2]);
        std::int32_t* r = m + std::size_t(y) * w;
        for (int x = 1; x <= w - 2; ++x)
            r[x] = (rows[0][std::size_t(x)] + rows[1][std::size_t(x)] + rows[2][std::size_t(x)]) / 9;
        std::swap(rows[0], rows[1]);
        std::swap(rows[1], rows[2]);
    }
    return true;
}

void SmoothEdges(std::int32_t* m, int w, int h) {
    auto at = [&](int x, int y) -> std::int32_t& { return m[std::size_t(y) * w + x]; };
    auto corner = [&](int x, int y, int nx, int ny) {
        at(x, y) = (at(x, y) + at(nx, y) + at(x, ny) + at(nx, ny)) / 4;
    };
    corner(0, 0, 1, 1);
    corner(w - 1, 0, w - 2, 1);
    for (int edge = 0; edge < 2; ++edge) {
        const int y = edge == 0 ? 0 : h - 1, inner = edge == 0 ? 1 : h - 2;
        for (int x = 1; x <= w - 2; ++x)
            at(x, y) = (at(x - 1, y) + at(x, y) + at(x + 1, y) + at(x - 1, inner) + at(x, inner) +
                        at(x + 1, inner)) /
                       6;
    }
    corner(0, h - 1, 1, h - 2);
    corner(w - 1, h - 1, w - 2, h - 2);
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? 0 : w - 1, inner = side == 0 ? 1 : w - 2;
        for (int y = 1; y <= h - 1; ++y) {
            // Row h lies in the zero rows kept below the map.
            at(x, y) = (at(x, y - 1) + at(x, y) + at(x, y + 1) + at(inner, y - 1) + at(inner, y) +
                        at(inner, y + 1)) /
                       6;
        }
    }
}

} // namespace

bool SmoothActivity(std::int32_t* map, int width, int height, std::vector<std::int32_t> (&rows)[3],
                    const EdfFlag* runFlag) {
    if (width >= 3 && height >= 3 &&
        !SmoothInteriorRows(map, width, 1, height - 1, nullptr, nullptr, rows, runFlag))
        return false;
    if (width < 2 || height < 2)
        return edf_flag_set(runFlag);
    SmoothEdges(map, width, height);
    return edf_flag_set(runFlag);
}

EdfActivityBands::EdfActivityBands(int width, int height, int bandRows)
    : width_(width), height_(height), bandRows_(std::max(bandRows, 1)),
      kept_(std::size_t(2) * std::size_t(width) *
            std::size_t(std::max(0, (height - 1) / std::max(bandRows, 1)))) {}

void EdfActivityBands::KeepBorders(const std::int32_t* map) {
    // Rows on either side of each boundary between bands: b * bandRows - 1 and b * bandRows.
    for (int b = 1; b * bandRows_ < height_; ++b)
        for (int side = 0; side < 2; ++side) {
            const int y = b * bandRows_ - 1 + side;
            std::copy_n(map + std::size_t(y) * width_, width_, Kept(b, side));
        }
}

bool EdfActivityBands::SmoothBand(std::int32_t* map, int band, const EdfFlag* runFlag) const {
    if (width_ < 3 || height_ < 3)
        return edf_flag_set(runFlag);
    const int y0 = band * bandRows_, y1 = std::min(height_, y0 + bandRows_);
    const int first = std::max(y0, 1), end = std::min(y1, height_ - 1);
    if (first >= end)
        return edf_flag_set(runFlag);
    // The rows just outside the band are another band's: their values from before the pass. Rows
    // 0 and height - 1 are the edges', which the interior never writes.
    const std::int32_t* above = first == y0 && y0 > 0 ? Kept(band, 0) : nullptr;
    const std::int32_t* below = end == y1 && y1 < height_ ? Kept(band + 1, 1) : nullptr;
    std::vector<std::int32_t> rows[3] = {std::vector<std::int32_t>(std::size_t(width_)),
                                         std::vector<std::int32_t>(std::size_t(width_)),
                                         std::vector<std::int32_t>(std::size_t(width_))};
    return SmoothInteriorRows(map, width_, first, end, above, below, rows, runFlag);
}

void EdfActivityBands::SmoothEdges(std::int32_t* map) const {
    if (width_ >= 2 && height_ >= 2)
        ::SmoothEdges(map, width_, height_);
}
