// The register sweep for short sums against the per-pixel convolution it replaces, on random
// kernels (negative weights, zero and negative weight sums, biases) and random 8-bit and 24-bit
// images of widths below and above one vector.

#include "image_helpers.h"
#include "processing/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

using namespace imgtest;

namespace {

// A random kernel of up to 5 x 5 whose sums stay within 16 bits.
KERNAL random_kernel(std::mt19937& rng) {
    KERNAL k;
    k.cols = int(rng() % 5) + 1;
    k.rows = int(rng() % 5) + 1;
    k.anchorX = int(rng() % std::uint32_t(k.cols));
    k.anchorY = int(rng() % std::uint32_t(k.rows));
    k.bias = int(rng() % 201) - 100;
    for (int ky = 0; ky < k.rows; ++ky)
        for (int kx = 0; kx < k.cols; ++kx)
            if (rng() % 4 != 0) {
                k.taps.push_back({kx - k.anchorX, k.anchorY - ky});
                k.weights.push_back(int(rng() % 9) - 4);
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
