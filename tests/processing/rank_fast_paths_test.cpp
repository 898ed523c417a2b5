// The fast paths of the rank filter (3 x 3 median in registers, minimum and maximum over blocks of
// rows, 5 x 5 median) and of flat rectangles against plain window sorts and folds, pixel by pixel,
// on images from one pixel wide or high up to several vectors, with one and several threads, at
// every vector level.

#include "image_helpers.h"
#include "processing/dib_support.h"
#include "processing/filters.h"
#include "processing/morphology.h"
#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace imgtest;

namespace {

// Takes whole rows with their padding bytes, so a comparison also catches a write past the last
// pixel of a row.
std::vector<std::uint8_t> pixels_of(const PackedDib& image) {
    return {image.bits(), image.bits() + image.stride() * std::size_t(image.height())};
}

// Random bytes, or only four levels so that windows hold many equal values.
PackedDib test_image(int width, int height, int bits, bool fewLevels, std::uint32_t seed) {
    PackedDib image = random_image(width, height, bits, seed);
    // The mask leaves 0 to 3 and stops at the last pixel byte; the padding keeps what it had.
    if (fewLevels)
        for (int y = 0; y < height; ++y)
            for (std::size_t i = 0; i < std::size_t(width) * std::size_t(bits / 8); ++i)
                image.row(y)[i] &= 3;
    return image;
}

// The rank filter by sorting every window of the interior; the border of half a window is kept.
std::vector<std::uint8_t> reference_rank(const PackedDib& image, int size, int rank) {
    const int w = image.width(), h = image.height(), bpp = image.bitCount() / 8, m = size / 2;
    const std::size_t stride = image.stride();
    const std::uint8_t* bits = image.bits();
    // Turns the percentage into a position in the sorted window. For 3 x 3, rank 50 gives 50 * 8 /
    // 100 = 4, the median, rank 1 gives 0, the minimum, and rank 100 gives 8, the maximum; rank 30
    // of 5 x 5 gives 720 / 100 = 7.
    const std::size_t index = std::size_t(rank * (size * size - 1) / 100);
    // Starts as a copy so that border and padding come out unchanged. A picture smaller than the
    // window has no interior: the loops below do nothing and the copy is the answer.
    std::vector<std::uint8_t> out(bits, bits + stride * std::size_t(h));
    std::vector<std::uint8_t> window;
    for (int r = m; r < h - m; ++r)
        for (int x = m; x < w - m; ++x)
            for (int c = 0; c < bpp; ++c) {
                window.clear();
                for (int dy = -m; dy <= m; ++dy)
                    for (int dx = -m; dx <= m; ++dx)
                        window.push_back(
                            bits[std::size_t(r + dy) * stride + std::size_t((x + dx) * bpp + c)]);
                std::nth_element(window.begin(), window.begin() + std::ptrdiff_t(index), window.end());
                out[std::size_t(r) * stride + std::size_t(x * bpp + c)] = window[index];
            }
    return out;
}

// Flat erosion or dilation by a centred rectangle, folding the taps inside the image.
std::vector<std::uint8_t> reference_rectangle(const PackedDib& image, int halfX, int halfY, bool dilate) {
    const int w = image.width(), h = image.height(), bpp = image.bitCount() / 8;
    const std::size_t stride = image.stride();
    const std::uint8_t* bits = image.bits();
    std::vector<std::uint8_t> out(bits, bits + stride * std::size_t(h));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < bpp; ++c) {
                // Starts from the pixel itself, which lies inside the centred rectangle anyway and
                // so does not alter the fold.
                int v = bits[std::size_t(r) * stride + std::size_t(x * bpp + c)];
                // The limits cut the window at the picture's edges instead of repeating pixels:
                // with halfX 3, x = 0 in a row of 5 folds columns 0 to 3.
                for (int rr = std::max(0, r - halfY); rr <= std::min(h - 1, r + halfY); ++rr)
                    for (int xx = std::max(0, x - halfX); xx <= std::min(w - 1, x + halfX); ++xx) {
                        const int s = bits[std::size_t(rr) * stride + std::size_t(xx * bpp + c)];
                        v = dilate ? std::max(v, s) : std::min(v, s);
                    }
                out[std::size_t(r) * stride + std::size_t(x * bpp + c)] = std::uint8_t(v);
            }
    return out;
}

// The small sizes leave some windows without an interior; a 7 x 7 one needs at least 7 pixels both
// ways. At 24 bits the widest row holds 77 * 3 = 231 bytes.
constexpr int kWidths[] = {1, 2, 3, 5, 12, 13, 33, 34, 77};
constexpr int kHeights[] = {1, 2, 3, 4, 5, 6, 7, 10, 13, 23};

// The side of the window in pixels, and the rank in percent counted from the smallest value.
struct RankCase {
    int size, rank;
};

} // namespace

TEST(RankFastPaths, MatchASortedWindowAtEverySize) {
    // Medians of 3 and 5, minimum and maximum (blocks of rows), and one other rank for comparison.
    const RankCase cases[] = {{3, 50}, {5, 50}, {3, 1}, {3, 100}, {5, 1}, {7, 100}, {5, 30}};
    // The callback runs in full at each level: 2 thread counts, 2 depths, 9 widths, 10 heights and
    // 7 cases make 2520 pictures.
    ForEveryVectorLevel([&](VectorLevel) {
        for (int threads : {1, 3}) {
            dib_set_thread_count(threads);
            for (int bits : {8, 24})
                for (int width : kWidths)
                    for (int height : kHeights)
                        for (const RankCase& rc : cases) {
                            SCOPED_TRACE(::testing::Message()
                                         << threads << " threads, " << bits << "-bit " << width << " x "
                                         << height << ", size " << rc.size << " rank " << rc.rank);
                            // Sizes whose sum is even get the pictures with four levels. The seed
                            // depends on size and rank alone, so a failing case comes back with
                            // the same bytes.
                            PackedDib image = test_image(width, height, bits, (width + height) % 2 == 0,
                                                         std::uint32_t(width * 131 + height * 7 + rc.rank));
                            // Computed before the filter runs, since that overwrites the picture.
                            const std::vector<std::uint8_t> expected =
                                reference_rank(image, rc.size, rc.rank);
                            ASSERT_TRUE(dib_rank_filter(image, rc.size, 1, rc.rank));
                            ASSERT_EQ(pixels_of(image), expected);
                        }
        }
    });
    // The thread count is not tied to this test, so later ones would otherwise run with the last
    // value, 3.
    dib_set_thread_count(0);
}

TEST(RankFastPaths, FlatSquaresMatchTheFoldAtEverySize) {
    // Square and flat rectangles fold blocks of rows together; borders clip their windows.
    const int halves[][2] = {{1, 1}, {3, 3}, {2, 0}, {0, 2}, {1, 4}};
    ForEveryVectorLevel([&](VectorLevel) {
        for (int threads : {1, 3}) {
            dib_set_thread_count(threads);
            for (int bits : {8, 24})
                for (int width : kWidths)
                    for (int height : kHeights)
                        for (const auto& [hx, hy] : halves)
                            for (bool dilate : {false, true}) {
                                SCOPED_TRACE(::testing::Message()
                                             << threads << " threads, " << bits << "-bit " << width << " x "
                                             << height << ", half " << hx << " x " << hy
                                             << (dilate ? " dilate" : " erode"));
                                PackedDib image =
                                    test_image(width, height, bits, (width * height) % 3 == 0,
                                               std::uint32_t(width * 17 + height * 5 + hx * 3 + hy));
                                std::vector<KernelTap> taps;
                                // Lists the whole rectangle around the origin, (2 * hx + 1) * (2 *
                                // hy + 1) taps, 27 for {1, 4}. The routine gets only this list and
                                // not the two half sizes.
                                for (int y = -hy; y <= hy; ++y)
                                    for (int x = -hx; x <= hx; ++x)
                                        taps.push_back({x, y});
                                const std::vector<std::uint8_t> expected =
                                    reference_rectangle(image, hx, hy, dilate);
                                const bool ok = bits == 8 ? (dilate ? dib_dilate8(image, taps, 1)
                                                                    : dib_erode8(image, taps, 1))
                                                          : (dilate ? dib_dilate24(image, taps, 1)
                                                                    : dib_erode24(image, taps, 1));
                                ASSERT_TRUE(ok);
                                ASSERT_EQ(pixels_of(image), expected);
                            }
        }
    });
    dib_set_thread_count(0);
}
