#pragma once
// Bilinear samples of float pictures on the library's warp grid (edf_warp_grid.h) with zero outside
// the picture, as OpenCV's warpAffine gives them with BORDER_CONSTANT: the tabulated weights and
// the order of its sum, so that the values are its own. And which target pixels the picture covers,
// as its nearest-neighbour warp of a mask of ones shows them.

#include "composite/edf_warp_grid.h"

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>

struct EdfFloatPlane {
    const float* pixels;
    std::size_t stride; // floats
    int width, height;

    explicit EdfFloatPlane(const cv::Mat& m)
        : pixels(m.ptr<float>()), stride(m.step / sizeof(float)), width(m.cols), height(m.rows) {}
};

// The four taps of one target pixel, from its fixed-point source coordinates (1/1024 pixel, with
// interpolation's rounding). Every picture sampled with them must be of the size given.
class EdfZeroBorderTaps {
public:
    EdfZeroBorderTaps(int fixedX, int fixedY, int width, int height) {
        constexpr int shift = kEdfGridMapBits - kEdfGridFractionBits;
        const int fx = fixedX >> shift, fy = fixedY >> shift;
        sx_ = EdfGridWholePixel(fx >> kEdfGridFractionBits);
        sy_ = EdfGridWholePixel(fy >> kEdfGridFractionBits);
        const float tx = float(fx & (kEdfGridFractions - 1)) * (1.f / kEdfGridFractions);
        const float ty = float(fy & (kEdfGridFractions - 1)) * (1.f / kEdfGridFractions);
        w00_ = (1.f - ty) * (1.f - tx);
        w01_ = (1.f - ty) * tx;
        w10_ = ty * (1.f - tx);
        w11_ = ty * tx;
        inside_ = unsigned(sx_) < unsigned(width - 1) && unsigned(sy_) < unsigned(height - 1);
        outside_ = sx_ >= width || sx_ + 1 < 0 || sy_ >= height || sy_ + 1 < 0;
        in00_ = sx_ >= 0 && sy_ >= 0;
        in01_ = sx_ + 1 < width && sy_ >= 0;
        in10_ = sx_ >= 0 && sy_ + 1 < height;
        in11_ = sx_ + 1 < width && sy_ + 1 < height;
    }

    float Of(const EdfFloatPlane& p) const {
        if (inside_) {
            const float* s = p.pixels + std::size_t(sy_) * p.stride + std::size_t(sx_);
            return s[0] * w00_ + s[1] * w01_ + s[p.stride] * w10_ + s[p.stride + 1] * w11_;
        }
        if (outside_)
            return 0.f;
        const auto at = [&](int x, int y) { return p.pixels[std::size_t(y) * p.stride + std::size_t(x)]; };
        const float v0 = in00_ ? at(sx_, sy_) : 0.f, v1 = in01_ ? at(sx_ + 1, sy_) : 0.f;
        const float v2 = in10_ ? at(sx_, sy_ + 1) : 0.f, v3 = in11_ ? at(sx_ + 1, sy_ + 1) : 0.f;
        return v0 * w00_ + v1 * w01_ + v2 * w10_ + v3 * w11_;
    }

private:
    int sx_, sy_;
    float w00_, w01_, w10_, w11_;
    bool inside_, outside_, in00_, in01_, in10_, in11_;
};

// Whether the target pixel at these fixed-point coordinates (with the nearest pixel's rounding)
// has its nearest source pixel in a picture of this size.
inline bool EdfCoveredByNearest(int fixedX, int fixedY, int width, int height) {
    const int x = EdfGridWholePixel(fixedX >> kEdfGridMapBits);
    const int y = EdfGridWholePixel(fixedY >> kEdfGridMapBits);
    return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height);
}

// Row y of the covered pixels, `width` of them from `row`: 1 where the target pixel's nearest source
// lies in a picture of `source` size under `map` (whose steps are given), else 0.
inline void EdfMarkCoveredRow(const cv::Matx23d& map, const EdfGridSteps& steps, int y, cv::Size source,
                              std::uint8_t* row, int width) {
    const EdfGridRowStart nearest = EdfGridStartOf(map, y, kEdfGridNearestRounding);
    for (int x = 0; x < width; ++x)
        row[x] = EdfCoveredByNearest(nearest.x + steps.x[std::size_t(x)], nearest.y + steps.y[std::size_t(x)],
                                     source.width, source.height);
}

// Rows [firstRow, endRow) of `mask` (CV_8U, allocated): the covered pixels as above. The same as
// warpAffine's nearest-neighbour warp of a picture of ones with zero outside, a band of rows at a time.
inline void EdfMarkCovered(const cv::Matx23d& map, cv::Size source, cv::Mat& mask, int firstRow, int endRow) {
    const EdfGridSteps steps(map, mask.cols);
    for (int y = firstRow; y < endRow; ++y)
        EdfMarkCoveredRow(map, steps, y, source, mask.ptr<std::uint8_t>(y), mask.cols);
}
