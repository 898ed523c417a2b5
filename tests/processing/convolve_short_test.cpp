// The register sweep for short sums against the per-pixel convolution it replaces, on random
// kernels (negative weights, zero and negative weight sums, biases) and random 8-bit and 24-bit
// images of widths below and above one vector.

#include "image_helpers.h"
#include "processing/kernel.h"
#include "processing/short_division.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

using namespace imgtest;

namespace {

// A random kernel of up to 5 x 5 whose sums stay within 16 bits; with `smoothing`, no negative
// weight and biases up to 300 either way (the unsigned sweep and, beyond 255, the general one).
KERNAL random_kernel(std::mt19937& rng, bool smoothing = false) {
    KERNAL k;
    k.cols = int(rng() % 5) + 1;
    k.rows = int(rng() % 5) + 1;
    k.anchorX = int(rng() % std::uint32_t(k.cols));
    k.anchorY = int(rng() % std::uint32_t(k.rows));
    k.bias = smoothing ? int(rng() % 601) - 300 : int(rng() % 201) - 100;
    for (int ky = 0; ky < k.rows; ++ky)
        for (int kx = 0; kx < k.cols; ++kx)
            if (rng() % 4 != 0) {
                k.taps.push_back({kx - k.anchorX, k.anchorY - ky});
                k.weights.push_back(smoothing ? int(rng() % 10) : int(rng() % 9) - 4);
            }
    if (k.taps.empty()) {
        k.taps.push_back({0, 0});
        k.weights.push_back(3);
    }
    return k;
}

// The per-pixel convolution: exact sums, truncated quotient by the weight sum's size, its sign,
// the bias and the clamp; the band where the box leaves the picture kept.
std::vector<std::uint8_t> reference(const PackedDib& image, const KERNAL& k) {
    const int w = image.width(), h = image.height(), bpp = image.bitCount() / 8;
    const std::size_t stride = image.stride();
    const std::uint8_t* bits = image.bits();
    std::vector<std::uint8_t> out(bits, bits + stride * std::size_t(h));
    int weightSum = 0;
    for (int wt : k.weights)
        weightSum += wt == 0 ? 1 : wt;
    const int divisor = std::abs(weightSum);
    for (int r = k.rows - 1 - k.anchorY; r <= h - 1 - k.anchorY; ++r)
        for (int x = k.anchorX; x <= w - k.cols + k.anchorX; ++x)
            for (int c = 0; c < bpp; ++c) {
                int sum = 0;
                for (std::size_t t = 0; t < k.taps.size(); ++t) {
                    const int wt = k.weights[t] == 0 ? 1 : k.weights[t];
                    sum += wt * bits[std::size_t(r + k.taps[t].y) * stride +
                                     std::size_t((x + k.taps[t].x) * bpp + c)];
                }
                int q = divisor > 1 ? sum / divisor : sum;
                if (weightSum < 0)
                    q = -q;
                out[std::size_t(r) * stride + std::size_t(x * bpp + c)] =
                    std::uint8_t(std::clamp(q + k.bias, 0, 255));
            }
    return out;
}

} // namespace

TEST(ConvolveShortSums, RandomKernelsMatchThePerPixelSums) {
    std::mt19937 rng(12);
    for (int round = 0; round < 60; ++round) {
        const KERNAL k = random_kernel(rng);
        for (int bits : {8, 24})
            for (int width : {5, 9, 23, 70}) {
                SCOPED_TRACE(::testing::Message() << "round " << round << ", " << bits << "-bit, width "
                                                  << width << ", " << k.taps.size() << " taps");
                PackedDib image = random_image(width, 8, bits, std::uint32_t(round * 13 + width));
                const std::vector<std::uint8_t> expected = reference(image, k);
                ASSERT_TRUE(dib_convolve(image, k, 1, 10));
                ASSERT_EQ(std::vector<std::uint8_t>(image.bits(), image.bits() + expected.size()), expected);
            }
    }
}

TEST(ConvolveShortSums, SmoothingKernelsMatchThePerPixelSums) {
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        const KERNAL k = random_kernel(rng, true);
        for (int bits : {8, 24})
            for (int width : {17, 70}) {
                SCOPED_TRACE(::testing::Message() << "round " << round << ", bias " << k.bias << ", " << bits
                                                  << "-bit, width " << width);
                PackedDib image = random_image(width, 8, bits, std::uint32_t(round * 7 + width));
                const std::vector<std::uint8_t> expected = reference(image, k);
                ASSERT_TRUE(dib_convolve(image, k, 1, 10));
                ASSERT_EQ(std::vector<std::uint8_t>(image.bits(), image.bits() + expected.size()), expected);
            }
    }
}

// Every 16-bit dividend against every divisor up to 1100 and a spread of larger ones.
TEST(ShortDivision, EqualsIntegerDivision) {
    std::vector<std::uint32_t> divisors;
    for (std::uint32_t d = 1; d <= 1100; ++d)
        divisors.push_back(d);
    for (std::uint32_t d : {2047u, 2048u, 2049u, 9999u, 32767u, 32768u, 32769u, 65534u, 65535u})
        divisors.push_back(d);
    for (std::uint32_t d : divisors) {
        const dibx::ShortDivisor divisor = dibx::MakeShortDivisor(d);
        for (std::uint32_t x = 0; x < 65536; ++x)
            if (dibx::DivideShort(std::uint16_t(x), divisor) != x / d)
                FAIL() << x << " / " << d << " gave " << dibx::DivideShort(std::uint16_t(x), divisor);
    }
}

// The multiplication-and-shift form against integer division for every dividend up to its bound,
// for the divisors of the smoothing kernels (2 .. 257, sums up to 255 times the divisor): made for
// every divisor while the bound stays below 2^15, exact wherever it is made.
TEST(ShortDivision, BoundedFormEqualsIntegerDivision) {
    for (std::uint32_t d = 2; d <= 257; ++d) {
        const std::uint32_t bound = 255 * d;
        const auto divisor = dibx::MakeBoundedDivisor(d, bound);
        if (bound < 32768) {
            ASSERT_TRUE(divisor) << d;
        }
        for (std::uint32_t x = 0; divisor && x <= bound; ++x)
            if (((x * divisor->multiplier) >> (16 + divisor->shift)) != x / d)
                FAIL() << x << " / " << d;
    }
    EXPECT_FALSE(dibx::MakeBoundedDivisor(1, 255));
    EXPECT_FALSE(dibx::MakeBoundedDivisor(300, 65536));
}
