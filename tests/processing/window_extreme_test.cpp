// The separable minimum / maximum passes against a per-pixel fold of every tap, on random 8-bit and
// 24-bit images of widths below, at and above one vector, with windows that reach past every border.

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

// Tap offsets from the pixel being computed, both ends included. The y offsets count stored rows.
struct Rectangle {
    int minX, maxX, minY, maxY;
};

// Lists every offset of the rectangle: x -8..1 with y -1..0 gives 10 x 2 = 20 taps.
std::vector<KernelTap> taps_of(const Rectangle& r) {
    std::vector<KernelTap> taps;
    for (int y = r.minY; y <= r.maxY; ++y)
        for (int x = r.minX; x <= r.maxX; ++x)
            taps.push_back({x, y});
    return taps;
}

// Flat erosion or dilation pixel by pixel on the stored rows: the fold over the taps inside the
// image, written where it differs from the fold's start value.
std::vector<std::uint8_t> reference_flat(const PackedDib& image, const std::vector<KernelTap>& taps,
                                         bool dilate) {
    const int w = image.width(), h = image.height(), bpp = image.bitCount() / 8;
    const std::size_t stride = image.stride();
    const std::uint8_t* bits = image.bits();
    // Starts from a copy of the source, row padding included, so whatever the loops leave alone
    // keeps its old bytes.
    std::vector<std::uint8_t> out(bits, bits + stride * std::size_t(h));
    // The start value is one that no sample can lose against: 0 for a maximum, 255 for a minimum.
    const int identity = dilate ? 0 : 255;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < bpp; ++c) {
                int v = identity;
                for (const KernelTap& t : taps) {
                    const int rr = r + t.y, xx = x + t.x;
                    // Taps outside the image are skipped, not clamped to the edge.
                    if (rr < 0 || rr >= h || xx < 0 || xx >= w)
                        continue;
                    const int s = bits[std::size_t(rr) * stride + std::size_t(xx * bpp + c)];
                    v = dilate ? std::max(v, s) : std::min(v, s);
                }
                // A fold still at its start value leaves the source pixel. This happens with no
                // tap inside the image, as in the last column under x 1..3, but also when every
                // sample equals the start value: a pixel of 90 whose dilation taps all read 0
                // stays 90.
                if (v != identity)
                    out[std::size_t(r) * stride + std::size_t(x * bpp + c)] = std::uint8_t(v);
            }
    return out;
}

// The rank filter's minimum or maximum: the window's fold inside, the border of half a window kept.
std::vector<std::uint8_t> reference_extreme(const PackedDib& image, int size, bool maximum) {
    // Half the window, rounded down: size 7 gives m = 3, so three rows and columns on each side
    // are kept.
    const int w = image.width(), h = image.height(), bpp = image.bitCount() / 8, m = size / 2;
    const std::size_t stride = image.stride();
    const std::uint8_t* bits = image.bits();
    std::vector<std::uint8_t> out(bits, bits + stride * std::size_t(h));
    // An image no wider or higher than 2 * m has no inner pixels and comes back unchanged, for
    // example width 4 with size 5.
    for (int r = m; r < h - m; ++r)
        for (int x = m; x < w - m; ++x)
            for (int c = 0; c < bpp; ++c) {
                // The centre belongs to its own window, so it can start the fold and the result
                // can be written without a test for the start value.
                int v = bits[std::size_t(r) * stride + std::size_t(x * bpp + c)];
                for (int dy = -m; dy <= m; ++dy)
                    for (int dx = -m; dx <= m; ++dx) {
                        const int s = bits[std::size_t(r + dy) * stride + std::size_t((x + dx) * bpp + c)];
                        v = maximum ? std::max(v, s) : std::min(v, s);
                    }
                out[std::size_t(r) * stride + std::size_t(x * bpp + c)] = std::uint8_t(v);
            }
    return out;
}

// Takes the full stored rows, so a pass that writes into the padding behind a row fails the
// comparison too.
std::vector<std::uint8_t> pixels_of(const PackedDib& image) {
    return {image.bits(), image.bits() + image.stride() * std::size_t(image.height())};
}

// Widths in pixels. At 24 bits they are three times as many bytes, so 11 pixels make 33 bytes.
constexpr int kWidths[] = {1, 4, 11, 13, 50, 77};

} // namespace

// Runs 2 depths x 6 widths x 7 rectangles x 2 directions, 168 cases, at each vector level. With 9
// rows, the 11-row window at row 4 passes the top and the bottom at once.
TEST(WindowExtreme, FlatRectanglesMatchTheTapByTapFold) {
    ForEveryVectorLevel([&](VectorLevel) {
        // Centred and shifted rectangles, one without the origin, and some wider than eight taps.
        const Rectangle rectangles[] = {{-1, 1, -1, 1}, {-3, 3, -3, 3}, {-2, 2, 0, 0}, {1, 3, -2, -1},
                                        {0, 1, 0, 1},   {-5, 5, -5, 5}, {-8, 1, -1, 0}};
        for (int bits : {8, 24})
            for (int width : kWidths)
                for (const Rectangle& rect : rectangles)
                    for (bool dilate : {false, true}) {
                        SCOPED_TRACE(::testing::Message()
                                     << bits << "-bit width " << width << " rectangle x " << rect.minX << ".."
                                     << rect.maxX << " y " << rect.minY << ".." << rect.maxY
                                     << (dilate ? " dilate" : " erode"));
                        // The seed depends on width and depth only, so a failure can be repeated,
                        // and the image is made anew for each case because the filters change it
                        // in place.
                        PackedDib image = random_image(width, 9, bits, std::uint32_t(width * 31 + bits));
                        const std::vector<KernelTap> taps = taps_of(rect);
                        // Must be computed before the call below, which overwrites the source
                        // pixels.
                        const std::vector<std::uint8_t> expected = reference_flat(image, taps, dilate);
                        const bool ok =
                            bits == 8 ? (dilate ? dib_dilate8(image, taps, 1) : dib_erode8(image, taps, 1))
                                      : (dilate ? dib_dilate24(image, taps, 1) : dib_erode24(image, taps, 1));
                        // Inside the lambda a failed ASSERT leaves the lambda, not the whole test.
                        ASSERT_TRUE(ok);
                        EXPECT_EQ(pixels_of(image), expected);
                    }
    });
}

// With 14 rows, the 9 x 9 window computes only rows 4 to 9. At width 1 nothing can change, yet the
// filter must still return true.
TEST(WindowExtreme, RankMinimumAndMaximumMatchTheWindowFold) {
    ForEveryVectorLevel([&](VectorLevel) {
        for (int bits : {8, 24})
            for (int width : kWidths)
                for (int size : {3, 5, 7, 9}) // rank 1 is the minimum up to 9 x 9
                    for (bool maximum : {false, true}) {
                        SCOPED_TRACE(::testing::Message() << bits << "-bit width " << width << " size "
                                                          << size << (maximum ? " max" : " min"));
                        PackedDib image = random_image(width, 14, bits, std::uint32_t(width * 7 + size));
                        const std::vector<std::uint8_t> expected = reference_extreme(image, size, maximum);
                        // The last argument picks the end of the sorted window: 1 the minimum, 100
                        // the maximum.
                        ASSERT_TRUE(dib_rank_filter(image, size, 1, maximum ? 100 : 1));
                        EXPECT_EQ(pixels_of(image), expected);
                    }
    });
}

TEST(WindowExtreme, BandsOfSeveralThreadsMatchTheFold) {
    ForEveryVectorLevel([&](VectorLevel) {
        // Tall enough for several bands, whose rows wait for their neighbours before being written, or
        // (rectangles holding the origin) read their neighbours' edge rows from copies.
        for (int threads : {1, 3, 5}) {
            // The reference does not depend on the thread count, so one band and several must all
            // match it. 101 rows divide evenly by neither 3 nor 5, which makes the bands unequal.
            dib_set_thread_count(threads);
            // The first three rectangles hold the origin. The fourth starts at x = 1 and the fifth
            // ends at y = -2, so those two do not, and both ways of sharing rows between bands are
            // used.
            for (const Rectangle& rect :
                 {Rectangle{-3, 3, -3, 3}, Rectangle{-2, 1, -1, 4}, Rectangle{0, 2, -5, 0},
                  Rectangle{1, 2, 0, 4}, Rectangle{-1, 1, -6, -2}}) {
                SCOPED_TRACE(::testing::Message()
                             << threads << " threads, rectangle y " << rect.minY << ".." << rect.maxY);
                PackedDib image = random_image(37, 101, 24, std::uint32_t(threads));
                const std::vector<KernelTap> taps = taps_of(rect);
                const std::vector<std::uint8_t> expected = reference_flat(image, taps, true);
                ASSERT_TRUE(dib_dilate24(image, taps, 1));
                EXPECT_EQ(pixels_of(image), expected);
            }
            PackedDib image = random_image(37, 101, 8, 4);
            // Size 7 keeps three border rows at each end, so rows 3 to 97 are computed and the
            // windows cross the band edges.
            const std::vector<std::uint8_t> expected = reference_extreme(image, 7, false);
            ASSERT_TRUE(dib_rank_filter(image, 7, 1, 1));
            EXPECT_EQ(pixels_of(image), expected);
        }
        // Set back after the loop so that the last count, 5, does not carry over.
        dib_set_thread_count(0);
    });
}
