#include "composite/edf_detail_activity.h"

#include <utility>

bool MeasureDetail(const std::uint8_t* frame, const std::uint8_t* sharpened, int width, int height,
                   std::size_t stride, std::int32_t* activity, const EdfFlag* runFlag) {
    for (int y = 0; y < height; ++y) {
        if (!edf_flag_set(runFlag))
            return false;
        const std::uint8_t* v = frame + std::size_t(y) * stride;
        const std::uint8_t* s = sharpened + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int c = 0; c < 3; ++c) {
                const int value = v[3 * x + c];
                const int d = value - s[3 * x + c];
                const int a = d * (d - value / 64);
                sum += a < 4 ? 0 : a;
            }
            activity[std::size_t(y) * width + x] = sum;
        }
    }
    return true;
}

namespace {

// False when the run flag was found cleared.
bool SmoothInterior(std::int32_t* m, int w, int h, std::vector<std::int32_t> (&rows)[3],
                    const EdfFlag* runFlag) {
    auto horizontal = [&](int y, std::vector<std::int32_t>& out) {
        const std::int32_t* r = m + std::size_t(y) * w;
        for (int x = 1; x <= w - 2; ++x)
            out[std::size_t(x)] = r[x - 1] + r[x] + r[x + 1];
    };
    horizontal(0, rows[0]);
    horizontal(1, rows[1]);
    for (int y = 1; y <= h - 2; ++y) {
        if (!edf_flag_set(runFlag))
            return false;
        horizontal(y + 1, rows[2]);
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
    if (width >= 3 && height >= 3 && !SmoothInterior(map, width, height, rows, runFlag))
        return false;
    if (width < 2 || height < 2)
        return edf_flag_set(runFlag);
    SmoothEdges(map, width, height);
    return edf_flag_set(runFlag);
}
