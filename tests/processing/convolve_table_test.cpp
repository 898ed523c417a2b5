// The convolution against a plain per-pixel one over a table of kernels (every built-in record and
// hand-made ones at the edges of the vector sweeps' conditions), of image sizes from one pixel to
// rows longer than a strip of the sweeps, 8-bit and 24-bit, strengths, passes and thread counts.

#include "image_helpers.h"
#include "processing/dib_support.h"
#include "processing/kernel.h"

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace imgtest;

namespace {

// One pass, pixel by pixel: the weighted sum (a weight of 0 counts as 1), its quotient by the size
// of the weight sum truncated, the quotient's sign turned for a negative weight sum, the blend with
// the pixel by the strength in tenths, the bias and the clamp. Pixels whose kernel box leaves the
// picture keep their value.
std::vector<std::uint8_t> plain_pass(const std::vector<std::uint8_t>& bits, int width, int height, int bpp,
                                     std::size_t stride, const KERNAL& k, int strength) {
    std::vector<std::uint8_t> out = bits;
    std::int64_t weightSum = 0;
    for (int w : k.weights)
        weightSum += w == 0 ? 1 : w;
    const std::int64_t divisor = std::llabs(weightSum);
    for (int y = k.rows - 1 - k.anchorY; y <= height - 1 - k.anchorY; ++y)
        for (int x = k.anchorX; x <= width - k.cols + k.anchorX; ++x)
            for (int c = 0; c < bpp; ++c) {
                std::int64_t sum = 0;
                for (std::size_t t = 0; t < k.taps.size(); ++t) {
                    const std::size_t row = std::size_t(y + k.taps[t].y);
                    const std::size_t column = std::size_t((x + k.taps[t].x) * bpp + c);
                    sum += (k.weights[t] == 0 ? 1 : k.weights[t]) * std::int64_t(bits[row * stride + column]);
                }
                std::int64_t q = divisor > 1 ? sum / divisor : sum;
                if (weightSum < 0)
                    q = -q;
                const std::size_t at = std::size_t(y) * stride + std::size_t(x * bpp + c);
                const std::int64_t own = bits[at];
                const std::int64_t blended = own + strength * (q - own) / 10;
                out[at] = std::uint8_t(std::clamp<std::int64_t>(blended + k.bias, 0, 255));
            }
    return out;
}

KERNAL kernel(std::u16string name, int cols, int rows, int anchorX, int anchorY, int bias,
              std::vector<KernelTap> taps, std::vector<std::int32_t> weights) {
    KERNAL k;
    k.name = std::move(name);
    k.cols = cols, k.rows = rows, k.anchorX = anchorX, k.anchorY = anchorY, k.bias = bias;
    k.taps = std::move(taps);
    k.weights = std::move(weights);
    return k;
}

// A full box of one weight with its anchor anywhere.
KERNAL box(std::u16string name, int cols, int rows, int anchorX, int anchorY, int weight, int bias) {
    std::vector<KernelTap> taps;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            taps.push_back({c - anchorX, anchorY - r});
    return kernel(std::move(name), cols, rows, anchorX, anchorY, bias, taps,
                  std::vector<std::int32_t>(taps.size(), weight));
}

std::vector<KERNAL> kernels() {
    std::vector<KERNAL> all;
    for (int i = 0; i < kBuiltinKernelCount; ++i)
        all.push_back(*builtin_kernel(i));
    for (const char16_t* name : {u"gauss 3x3", u"gauss 5x5", u"gauss 7x7"})
        all.push_back(*builtin_kernel_named(name));
    // Smoothing kernels at the edges of the sweeps' conditions.
    all.push_back(box(u"box 3x3 off-centre, bias 40", 3, 3, 0, 2, 1, 40));
    all.push_back(box(u"box 4x2 bias -300", 4, 2, 3, 0, 1, -300));
    all.push_back(box(u"box 2x2 of 64 (largest sums)", 2, 2, 1, 1, 64, 0));
    all.push_back(box(u"box 1x1 of 257 (largest weight)", 1, 1, 0, 0, 257, 0));
    all.push_back(box(u"box 1x1 of 258 (sums beyond 16 bits)", 1, 1, 0, 0, 258, 7));
    all.push_back(box(u"box 1x1 of 1 (no division)", 1, 1, 0, 0, 1, -9));
    all.push_back(box(u"box 1x2 of 93 (no short multiplier)", 1, 2, 0, 1, 93, 0));
    all.push_back(box(u"box 3x1 bias 300", 3, 1, 1, 0, 3, 300));
    all.push_back(kernel(u"separable 3x3 weighted", 3, 3, 1, 1, 0,
                         {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}},
                         {3, 5, 3, 6, 10, 6, 3, 5, 3}));
    all.push_back(kernel(u"tap repeated, rows with one tap", 3, 3, 1, 1, 2,
                         {{0, 1}, {0, 1}, {0, 0}, {-1, -1}, {1, -1}}, {2, 3, 7, 1, 1}));
    all.push_back(kernel(u"rows sharing a pattern at 1 and 3 times", 5, 3, 2, 1, 0,
                         {{-2, 1}, {2, 1}, {-2, -1}, {2, -1}, {0, 0}}, {1, 2, 3, 6, 5}));
    return all;
}

struct Size {
    int width, height;
};

} // namespace

TEST(ConvolutionTable, EqualsThePlainPerPixelConvolution) {
    ForEveryVectorLevel([&](VectorLevel) {
        // Widths around one vector block (64 bytes), around a strip of 2048 bytes and beyond two.
        const Size sizes[] = {{1, 1},  {1, 9},  {9, 1},  {2, 2},   {3, 5},   {5, 3},   {7, 7},    {21, 4},
                              {22, 5}, {66, 3}, {67, 6}, {101, 9}, {683, 4}, {700, 3}, {1400, 5}, {4099, 3}};
        struct Setting {
            int strength, passes, threads;
        };
        const Setting settings[] = {{10, 1, 1}, {10, 2, 3}, {4, 1, 1}, {7, 2, 3}};
        const std::vector<KERNAL> table = kernels();
        std::uint32_t seed = 1;
        for (const KERNAL& k : table)
            for (const Size& size : sizes)
                for (int bits : {8, 24})
                    for (const Setting& s : settings) {
                        SCOPED_TRACE(::testing::Message()
                                     << std::string(k.name.begin(), k.name.end()) << ", " << size.width
                                     << " x " << size.height << ", " << bits << "-bit, strength "
                                     << s.strength << ", " << s.passes << " passes, " << s.threads
                                     << " threads");
                        dib_set_thread_count(s.threads);
                        PackedDib image = random_image(size.width, size.height, bits, ++seed);
                        const std::size_t bytes = image.stride() * std::size_t(size.height);
                        std::vector<std::uint8_t> expected(image.bits(), image.bits() + bytes);
                        for (int p = 0; p < s.passes; ++p)
                            expected = plain_pass(expected, size.width, size.height, bits / 8, image.stride(),
                                                  k, s.strength);
                        ASSERT_TRUE(dib_convolve(image, k, s.passes, s.strength));
                        ASSERT_EQ(std::vector<std::uint8_t>(image.bits(), image.bits() + bytes), expected);
                    }
        dib_set_thread_count(0);
    });
}
