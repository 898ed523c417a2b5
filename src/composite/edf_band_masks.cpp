/*
 * Computes each cell's radius in one shared loop and passes it to a curve supplied by the low-pass
 * or high-boost fill, writing every value into two mirrored rows.
 */
#include "composite/edf_band_masks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Fills the mask rows i and paddedWidth - 1 - i; rows filled later overwrite earlier ones. The
// radius is 1 at the zero frequency (row and column 0) and 0 at the highest.
template <typename ValueOf>
void FillMask(float* mask, int paddedWidth, int paddedHeight, EdfMaskPairs pairs, ValueOf valueOf) {
    const int columns = paddedHeight / 2 + 1;
    const float root2 = float(std::sqrt(2.0));
    const int end = pairs.end < 0 ? paddedWidth / 2 + 1 : pairs.end;
    for (int i = pairs.first; i < end; ++i) {
        // For width 8, row 2 gives 0.5 here; at column 0 the radius is then sqrt(1.25) / sqrt(2),
        // about 0.79.
        const float across = 1.0f - float(i) * (2.0f / float(paddedWidth));
        for (int j = 0; j <= paddedHeight / 2; ++j) {
            const float along = 1.0f - float(j) * (2.0f / float(paddedHeight));
            const float radius = std::sqrt(along * along + across * across) / root2;
            const float v = valueOf(radius);
            mask[std::size_t(i) * columns + j] = v;
            mask[std::size_t(paddedWidth - 1 - i) * columns + j] = v;
        }
    }
}

} // namespace

void FillLowpassMask(float* mask, int paddedWidth, int paddedHeight, float cut, float start,
                     EdfMaskPairs pairs) {
    FillMask(mask, paddedWidth, paddedHeight, pairs, [cut, start](float radius) {
        const float frequency = std::clamp(1.0f - start - radius, 0.0f, 1.0f);
        // Past the cut the sine would fall again and the mask rise, hence the early zero. Inside
        // it, cut 0.5, start 0 and radius 0.75 give 1 - sin(0.785), about 0.29.
        if (frequency > cut)
            return 0.0f;
        const float v = 1.0f - std::sin(frequency / cut * 1.570795f);
        return v < 0.0f ? 0.0f : v;
    });
}

void FillHighBoostMask(float* mask, int paddedWidth, int paddedHeight, float start, float width,
                       EdfMaskPairs pairs) {
    FillMask(mask, paddedWidth, paddedHeight, pairs, [start, width](float radius) {
        const float beyondStart = std::clamp(radius - start, 0.0f, 1.0f);
        if (beyondStart > width)
            return 0.0f;
        // The shift by half a turn negates the sine, so the value drops from 1 to 0 across the
        // width. Start 0.2 and width 1 leave about 0.05 at the zero frequency; dividing by that
        // lifts the detail some twentyfold.
        const float v = 1.0f + std::sin(beyondStart / width * 1.570795f - 3.14159f);
        return v < 0.0f ? 0.0f : v;
    });
}
