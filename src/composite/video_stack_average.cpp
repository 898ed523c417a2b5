/*
 * Turns per-byte running totals into a mean image, or gives an empty one when the arguments
 * disagree or creation fails.
 */
#include "composite/video_stack_average.h"

#include <algorithm>

PackedDib MeanOfFrameSums(const std::vector<std::uint32_t>& sums, int frames, int width, int height) {
    if (frames < 1 || width < 1 || height < 1 || sums.size() != std::size_t(width) * std::size_t(height) * 3)
        return {};
    PackedDib mean = PackedDib::Create(width, height, 24);
    if (!mean)
        return {};
    const std::uint32_t count = std::uint32_t(frames);
    for (int y = 0; y < height; ++y) {
        // The sums have no row padding; totals of 700 over 3 frames give 233.
        const std::uint32_t* acc = sums.data() + std::size_t(y) * std::size_t(width) * 3;
        std::uint8_t* out = mean.topRow(y);
        for (int i = 0; i < width * 3; ++i)
            out[i] = std::uint8_t(std::min<std::uint32_t>(acc[i] / count, 255));
    }
    return mean;
}
