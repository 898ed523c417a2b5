/*
 * Keeps a set of 24-bit colours as a bit table: picks set or clear a box of bits, and the mask
 * looks up the bit of each pixel's colour through the same index.
 */
#include "sdk/pixwork/pxwk_segm_steps.h"

#include <algorithm>

namespace {

// Each part must be 0..255. Red 1, green 2, blue 3 gives 66051, which is bit 3 of word 1032.
std::size_t CubeIndex(int red, int green, int blue) {
    return std::size_t(red) << 16 | std::size_t(green) << 8 | std::size_t(blue);
}

} // namespace

void ChangeColourCube(ColourCube& cube, const int (&rgb)[3], const int (&tolerance)[3], bool add) {
    // The 2 MiB table is allocated at the first change, even if that is a removal.
    if (cube.empty())
        cube.assign(kColourCubeWords, 0);
    int low[3], high[3];
    for (int k = 0; k < 3; ++k) {
        // A negative tolerance counts as 0; value 250 with tolerance 10 gives 240..255.
        low[k] = std::clamp(rgb[k] - std::max(tolerance[k], 0), 0, 255);
        high[k] = std::clamp(rgb[k] + std::max(tolerance[k], 0), 0, 255);
    }
    for (int r = low[0]; r <= high[0]; ++r)
        for (int g = low[1]; g <= high[1]; ++g)
            for (int b = low[2]; b <= high[2]; ++b) {
                const std::size_t i = CubeIndex(r, g, b);
                const std::uint64_t bit = std::uint64_t(1) << (i & 63);
                if (add)
                    cube[i >> 6] |= bit;
                else
                    cube[i >> 6] &= ~bit;
            }
}

cv::Mat ColourCubeMask(const cv::Mat& bgr, const ColourCube& cube) {
    cv::Mat mask = cv::Mat::zeros(bgr.size(), CV_8U);
    if (cube.empty())
        return mask;
    for (int y = 0; y < bgr.rows; ++y) {
        const auto* p = bgr.ptr<cv::Vec3b>(y);
        auto* m = mask.ptr<std::uint8_t>(y);
        for (int x = 0; x < bgr.cols; ++x) {
            const std::size_t i = CubeIndex(p[x][2], p[x][1], p[x][0]);
            if (cube[i >> 6] >> (i & 63) & 1)
                m[x] = 255;
        }
    }
    return mask;
}
