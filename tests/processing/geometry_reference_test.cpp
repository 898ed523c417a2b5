// The fast resize and turn paths against plain references: bilinear resizing written out pixel by
// pixel in floats (as the library's sampler defines it), and quarter and half turns against OpenCV,
// over sizes that reach every path: enlarging and reducing by powers of two (the integer path),
// other ratios (the float path), odd sizes, tile edges, one-pixel pictures and rows without padding.

#include "image_helpers.h"
#include "processing/dib_geometry.h"

#include <opencv2/core.hpp>

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

using namespace imgtest;

namespace {

struct Colour {
    float b, g, r;
};

Colour stored_colour(const PackedDib& image, int x, int y) {
    const std::uint8_t* row = image.row(y);
    if (image.bitCount() == 24)
        return {float(row[3 * x]), float(row[3 * x + 1]), float(row[3 * x + 2])};
    const int index = dibx::get_index(row, x, image.bitCount());
    if (std::uint32_t(index) >= image.colorCount())
        return {0, 0, 0};
    const RGBQUAD e = image.colorTable()[index];
    return {float(e.rgbBlue), float(e.rgbGreen), float(e.rgbRed)};
}

int truncated(float v) {
    return v > 0 ? int(std::min(v, 255.0f)) : 0;
}

// Smallest squared distance, the first entry on ties.
int nearest_entry(const PackedDib& image, int r, int g, int b) {
    const std::uint32_t n = std::min<std::uint32_t>(image.colorCount(), 1u << image.bitCount());
    int best = 0, bestDistance = 1 << 30;
    for (std::uint32_t i = 0; i < n; ++i) {
        const RGBQUAD e = image.colorTable()[i];
        const int d = (e.rgbRed - r) * (e.rgbRed - r) + (e.rgbGreen - g) * (e.rgbGreen - g) +
                      (e.rgbBlue - b) * (e.rgbBlue - b);
        if (d < bestDistance)
            bestDistance = d, best = int(i);
    }
    return best;
}

// Stored pixel (j, i) of the result samples stored position (j * w / W, i * h / H): the two
// neighbours each way clamped into the picture, weights the products of the fractions and their
// complements, the sum truncated into 0..255 (palette pictures: the nearest entry).
PackedDib reference_resize(const PackedDib& src, int W, int H) {
    const int w = src.width(), h = src.height(), bits = src.bitCount();
    PackedDib out = PackedDib::Create(W, H, bits);
    if (bits <= 8)
        std::copy_n(src.colorTable(), std::min<std::uint32_t>(src.colorCount(), out.colorCount()),
                    out.colorTable());
    const float stepX = float(w) / float(W), stepY = float(h) / float(H);
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
            const float sx = stepX * float(j), sy = stepY * float(i);
            const int x0 = int(sx), y0 = int(sy);
            const float fx = sx - float(x0), fy = sy - float(y0);
            const int c0 = std::max(0, std::min(x0, w - 2)), r0 = std::max(0, std::min(y0, h - 2));
            const int c1 = std::min(c0 + 1, w - 1), r1 = std::min(r0 + 1, h - 1);
            const Colour p00 = stored_colour(src, c0, r0), p01 = stored_colour(src, c0, r1),
                         p10 = stored_colour(src, c1, r0), p11 = stored_colour(src, c1, r1);
            const float w00 = (1 - fx) * (1 - fy), w01 = (1 - fx) * fy, w10 = fx * (1 - fy), w11 = fx * fy;
            const int b = truncated(w00 * p00.b + w01 * p01.b + w10 * p10.b + w11 * p11.b);
            const int g = truncated(w00 * p00.g + w01 * p01.g + w10 * p10.g + w11 * p11.g);
            const int r = truncated(w00 * p00.r + w01 * p01.r + w10 * p10.r + w11 * p11.r);
            std::uint8_t* row = out.row(i);
            if (bits == 24)
                row[3 * j] = std::uint8_t(b), row[3 * j + 1] = std::uint8_t(g),
                        row[3 * j + 2] = std::uint8_t(r);
            else
                dibx::set_index(row, j, bits, nearest_entry(src, r, g, b));
        }
    return out;
}

// Random pixels of any depth; palette pictures get a random table.
PackedDib random_picture(int w, int h, int bits, std::uint32_t seed) {
    PackedDib image = PackedDib::Create(w, h, bits);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (std::size_t i = 0; i < image.stride(); ++i)
            image.row(y)[i] = std::uint8_t(rng());
    if (bits < 8)
        for (std::uint32_t i = 0; i < image.colorCount(); ++i)
            image.colorTable()[i] = RGBQUAD{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 0};
    return image;
}

struct Sizes {
    int w, h, W, H;
};

// Integer path: powers of two up and down, whole-number reductions; float path: everything else,
// and fractions too fine for 16 bits (1/32 each way).
constexpr std::array kResizes{
    Sizes{5, 3, 10, 6},
    Sizes{33, 17, 66, 34},
    Sizes{1, 1, 2, 2},
    Sizes{64, 48, 16, 12},
    Sizes{9, 7, 2, 1},
    Sizes{12, 8, 3, 2},
    Sizes{7, 5, 28, 20},
    Sizes{3, 2, 24, 16},
    Sizes{5, 3, 160, 96},
    Sizes{128, 2, 256, 4},
    Sizes{128, 4, 32, 1},
    Sizes{1, 1, 3, 5},
    Sizes{1, 4, 2, 8},
    Sizes{4, 1, 8, 2},
    Sizes{6, 5, 1, 1},
    Sizes{37, 23, 101, 9},
    Sizes{50, 30, 51, 29},
    Sizes{7, 1, 3, 6},
    Sizes{8, 8, 12, 12},
    Sizes{16, 9, 40, 18},
    // Whole-number steps across with rows that are not: only first neighbours are read across.
    Sizes{40, 30, 10, 7},
    Sizes{21, 31, 21, 9},
    Sizes{24, 10, 6, 25},
    Sizes{2, 13, 1, 5},
};
// The same with rows long enough for the vector blend and a tail past its last step: down by 4 at
// the picture the speed goal names, by 7 and 3 at odd widths, by 2 to a few rows.
constexpr std::array kLongRowResizes{Sizes{1000, 750, 250, 187}, Sizes{203, 61, 29, 17},
                                     Sizes{999, 11, 333, 4}, Sizes{640, 480, 320, 7}};

} // namespace

TEST(ResizeReference, EveryPathMatchesThePlainSamplerByteForByte) {
    ForEveryVectorLevel([&](VectorLevel) {
        std::vector<Sizes> resizes(kResizes.begin(), kResizes.end());
        resizes.insert(resizes.end(), kLongRowResizes.begin(), kLongRowResizes.end());
        for (int bits : {24, 8, 4, 1})
            for (const Sizes& s : resizes) {
                SCOPED_TRACE(::testing::Message()
                             << bits << "-bit " << s.w << "x" << s.h << " to " << s.W << "x" << s.H);
                const PackedDib source =
                    random_picture(s.w, s.h, bits, std::uint32_t(s.w * 131 + s.H + bits));
                PackedDib resized = source.Clone();
                ASSERT_TRUE(dib_resize(&resized, s.W, s.H, 1));
                const PackedDib want = reference_resize(source, s.W, s.H);
                ASSERT_EQ(resized.width(), s.W);
                ASSERT_EQ(resized.height(), s.H);
                for (int y = 0; y < s.H; ++y)
                    for (int x = 0; x < s.W; ++x) {
                        const Colour got = stored_colour(resized, x, y), expected = stored_colour(want, x, y);
                        ASSERT_TRUE(got.b == expected.b && got.g == expected.g && got.r == expected.r)
                            << "stored pixel " << x << ", " << y;
                    }
            }
    });
}

TEST(ResizeReference, DepthsWithoutAResamplerAreRefused) {
    for (int bits : {16, 32}) {
        PackedDib image = random_picture(6, 4, bits, 5);
        const PackedDib before = image.Clone();
        EXPECT_FALSE(dib_resize(&image, 12, 8, 1)) << bits;
        ASSERT_EQ(image.size(), before.size());
        EXPECT_EQ(std::memcmp(image.data(), before.data(), image.size()), 0) << bits;
    }
}

TEST(TurnReference, QuarterAndHalfTurnsAgreeWithOpenCvAtEverySize) {
    // Widths that are multiples of four leave 24-bit rows without padding, so the source's last
    // pixel ends the block; 64 and 65 meet the tile edges.
    const std::array<std::pair<int, int>, 9> sizes{
        {{1, 1}, {1, 5}, {5, 1}, {4, 3}, {64, 64}, {65, 63}, {128, 66}, {130, 129}, {8, 200}}};
    for (int bits : {8, 24})
        for (const auto& [w, h] : sizes)
            for (const auto& [turn, code] : {std::pair{&dib_rotate90, cv::ROTATE_90_CLOCKWISE},
                                             {&dib_rotate180, cv::ROTATE_180},
                                             {&dib_rotate270, cv::ROTATE_90_COUNTERCLOCKWISE}}) {
                SCOPED_TRACE(::testing::Message() << bits << "-bit " << w << "x" << h << " turn " << code);
                PackedDib image = random_image(w, h, bits, std::uint32_t(w * 7 + h + code));
                cv::Mat want;
                cv::rotate(to_mat(image), want, code);
                ASSERT_TRUE(turn(&image));
                EXPECT_TRUE(same_pixels(image, want));
            }
}
