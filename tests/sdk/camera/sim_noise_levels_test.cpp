// The simulated camera's noise rows at every vector level: the same samples as the baseline's,
// value for value. The arithmetic is one product and two sums per sample, each rounded in single
// precision the same way in every lane width (no fused multiply-adds at these levels), so the
// floats, and the integers rounded from them, are equal.

#include "sdk/camera/sim_noise.h"

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NoiseRows {
    std::vector<float> floats;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint16_t> words;
    bool operator==(const NoiseRows&) const = default;
};

// Rows of lengths around the vector widths and beyond the 2048-sample chunks of the integer rows.
NoiseRows Draw(int count) {
    const auto samples = static_cast<std::size_t>(count);
    std::vector<std::uint16_t> mean(samples), sigma(samples);
    for (int i = 0; i < count; ++i) {
        mean[std::size_t(i)] = std::uint16_t((i * 977) % 65536);
        sigma[std::size_t(i)] = std::uint16_t((i * 131) % 4096);
    }
    const NoiseScale bytesScale{1.0f / 256, 0, 255};
    const NoiseScale wordsScale{1.0f, 100, 65535};
    NoiseRows rows{std::vector<float>(samples), std::vector<std::uint8_t>(samples),
                   std::vector<std::uint16_t>(samples)};
    DrawNoisyRowFloat(mean.data(), sigma.data(), wordsScale, 0x1234u, 77, count, rows.floats.data());
    DrawNoisyRow8(mean.data(), sigma.data(), bytesScale, 0x55u, 3, count, rows.bytes.data());
    DrawNoisyRow16(mean.data(), sigma.data(), wordsScale, 0x9u, 1000, count, rows.words.data());
    return rows;
}

} // namespace

TEST(SimNoiseLevels, EveryLevelDrawsTheBaselinesSamples) {
    constexpr int kCounts[] = {1, 7, 8, 9, 31, 33, 2047, 2049, 5000};
    std::vector<NoiseRows> baseline;
    {
        const ScopedVectorLevelCeiling plain(VectorLevel::Baseline);
        for (int count : kCounts)
            baseline.push_back(Draw(count));
    }
    ForEveryVectorLevel([&](VectorLevel) {
        for (std::size_t i = 0; i < std::size(kCounts); ++i) {
            SCOPED_TRACE(kCounts[i]);
            EXPECT_TRUE(Draw(kCounts[i]) == baseline[i]);
        }
    });
}
