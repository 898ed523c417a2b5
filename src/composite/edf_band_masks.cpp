#include "composite/edf_band_masks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Fills the mask rows i and PW - 1 - i; rows filled later overwrite earlier ones.
template <typename ValueOf> void FillMask(float* mask, int pw, int ph, ValueOf valueOf) {
    const int cols = ph / 2 + 1;
    const float root2 = float(std::sqrt(2.0));
    for (int i = 0; i <= pw / 2; ++i) {
        const float e = 1.0f - float(i) * (2.0f / float(pw));
        for (int j = 0; j <= ph / 2; ++j) {
            const float o = 1.0f - float(j) * (2.0f / float(ph));
            const float u = std::sqrt(o * o + e * e) / root2;
            const float v = valueOf(u);
            mask[std::size_t(i) * cols + j] = v;
            mask[std::size_t(pw - 1 - i) * cols + j] = v;
        }
    }
}

} // namespace

void FillLowpassMask(float* mask, int paddedWidth, int paddedHeight, float cut, float start) {
    FillMask(mask, paddedWidth, paddedHeight, [cut, start](float u) {
        const float w = std::clamp(1.0f - start - u, 0.0f, 1.0f);
        if (w > cut)
            return 0.0f;
        const float v = 1.0f - std::sin(w / cut * 1.570795f);
        return v < 0.0f ? 0.0f : v;
    });
}

void FillHighBoostMask(float* mask, int paddedWidth, int paddedHeight, float start, float width) {
    FillMask(mask, paddedWidth, paddedHeight, [start, width](float u) {
        const float w = std::clamp(u - start, 0.0f, 1.0f);
        if (w > width)
            return 0.0f;
        const float v = 1.0f + std::sin(w / width * 1.570795f - 3.14159f);
        return v < 0.0f ? 0.0f : v;
    });
}
