/*
 * Builds successively halved copies of a picture, each made from the one before, so a level must
 * be finished before the next starts. The result owns no pixels: it points into the plane and the
 * scratch buffer, which must both outlive it.
 */
#include "composite/edf_align_pyramid.h"

#include <cstddef>

namespace {

void HalveLevel(const std::uint32_t* src, int srcWidth, std::uint32_t* dst, int width, int height,
                EdfWorkerPool& workers) {
    workers.Run([&](int k, int N) {
        for (int y = k; y < height; y += N) {
            const std::uint32_t* a = src + std::size_t(2 * y) * srcWidth;
            const std::uint32_t* b = a + srcWidth;
            std::uint32_t* d = dst + std::size_t(y) * width;
            for (int x = 0; x < width; ++x) {
                std::uint32_t v = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const std::uint32_t s = ((a[2 * x] >> shift) & 0xFF) + ((a[2 * x + 1] >> shift) & 0xFF) +
                                            ((b[2 * x] >> shift) & 0xFF) + ((b[2 * x + 1] >> shift) & 0xFF);
                    // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2. Four times 255
                    // gives 255, so no channel spills into the next.
                    v |= ((s + 2) / 4) << shift;
                }
                d[x] = v;
            }
        }
    });
}

} // namespace

EdfAlignPyramid BuildAlignPyramid(const std::uint32_t* plane, int width, int height, std::uint32_t* scratch,
                                  EdfWorkerPool& workers) {
    EdfAlignPyramid pyramid;
    pyramid.level[0] = plane;
    pyramid.width[0] = width;
    pyramid.height[0] = height;
    pyramid.count = 1;
    std::uint32_t* next = scratch;
    // A plane of 1600 x 1200 yields seven levels, ending at 25 x 18. Scratch needs less than a
    // third of the plane's cells in total.
    while (pyramid.count < EdfAlignPyramid::kMaxLevels && pyramid.width[pyramid.count - 1] > 32 &&
           pyramid.height[pyramid.count - 1] > 32) {
        const int i = pyramid.count - 1;
        const int halfWidth = pyramid.width[i] / 2, halfHeight = pyramid.height[i] / 2;
        HalveLevel(pyramid.level[i], pyramid.width[i], next, halfWidth, halfHeight, workers);
        pyramid.level[pyramid.count] = next;
        pyramid.width[pyramid.count] = halfWidth;
        pyramid.height[pyramid.count] = halfHeight;
        ++pyramid.count;
        next += std::size_t(halfWidth) * halfHeight;
    }
    return pyramid;
}
