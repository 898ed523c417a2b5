// The sharpened channel held to the frames' darkest and brightest values in each pixel's 3 x 3
// neighbourhood, against that definition read literally, on sizes down to one pixel and with parts
// no frame covered.
#include "composite/edf_overshoot_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Case {
    int width;
    int height;
};

// The definition: every neighbour inside the picture, each channel on its own.
void LimitByDefinition(std::vector<float>& plane, std::size_t planeStride, float scale,
                       const EdfFrameRange& range, int byte, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int low = 255, high = 0;
            for (int v = std::max(0, y - 1); v <= std::min(height - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(width - 1, x + 1); ++u) {
                    const std::size_t o =
                        std::size_t(v) * range.stride + 3 * std::size_t(u) + std::size_t(byte);
                    low = std::min<int>(low, range.darkest[o]);
                    high = std::max<int>(high, range.brightest[o]);
                }
            float& value = plane[std::size_t(y) * planeStride + std::size_t(x)];
            if (low <= high)
                value = std::clamp(value, float(low) * scale, float(high) * scale);
        }
}

} // namespace

TEST(EdfOvershootLimit, HoldsEachChannelToItsNeighboursRangeAsDefined) {
    std::mt19937 random(7);
    const Case cases[] = {{1, 1}, {1, 5}, {6, 1}, {2, 2}, {3, 3}, {17, 11}, {64, 2}, {2, 64}};
    const EdfFlag running{1};
    for (const Case& c : cases) {
        const std::size_t stride = (3 * std::size_t(c.width) + 3) / 4 * 4;
        std::vector<std::uint8_t> darkest(stride * std::size_t(c.height)), brightest(darkest.size());
        for (std::size_t i = 0; i < darkest.size(); ++i) {
            const int a = int(random() % 256), b = int(random() % 256);
            darkest[i] = std::uint8_t(std::min(a, b));
            brightest[i] = std::uint8_t(std::max(a, b));
            // Some pixels no frame covered: nothing lowered or raised their range.
            if (random() % 5 == 0) {
                darkest[i] = 255;
                brightest[i] = 0;
            }
        }
        const EdfFrameRange range{darkest.data(), brightest.data(), stride};
        const std::size_t planeStride = std::size_t(c.width) + 3;
        const float scale = 12.5f;
        for (int byte = 0; byte < 3; ++byte) {
            std::vector<float> plane(planeStride * std::size_t(c.height));
            for (float& v : plane)
                v = float(int(random() % 400) - 70) * scale;
            std::vector<float> expected = plane;
            LimitByDefinition(expected, planeStride, scale, range, byte, c.width, c.height);
            ASSERT_TRUE(LimitToNeighbourRange(plane.data(), planeStride, scale, range, byte, c.width,
                                              c.height, &running));
            EXPECT_EQ(plane, expected) << c.width << " x " << c.height << ", byte " << byte;
        }
    }
}
