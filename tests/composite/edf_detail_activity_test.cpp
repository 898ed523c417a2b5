#include "composite/edf_detail_activity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A smoothing pass in bands gives the whole pass's values, whatever order the bands run in: each
// band finds its neighbours' rows smoothed already on one side (bands run from the last to the
// first here) and not yet on the other.
TEST(EdfActivityBands, BandsInAnyOrderGiveTheWholePass) {
    struct Case {
        int width, height, bandRows;
    };
    for (const Case c : {Case{40, 33, 32}, Case{50, 100, 7}, Case{7, 5, 2}, Case{13, 9, 1}, Case{5, 3, 1},
                         Case{2, 2, 1}, Case{64, 64, 64}}) {
        std::mt19937 random(std::uint32_t(c.width * 1000 + c.height));
        std::uniform_int_distribution<int> value(0, 5000);
        // The map has a zero row below it, as the single pass keeps one.
        std::vector<std::int32_t> whole(std::size_t(c.width) * std::size_t(c.height + 1), 0);
        for (std::size_t i = 0; i < std::size_t(c.width) * std::size_t(c.height); ++i)
            whole[i] = value(random);
        std::vector<std::int32_t> banded = whole;
        EdfFlag running{1};
        std::vector<std::int32_t> rows[3] = {std::vector<std::int32_t>(std::size_t(c.width)),
                                             std::vector<std::int32_t>(std::size_t(c.width)),
                                             std::vector<std::int32_t>(std::size_t(c.width))};
        EdfActivityBands bands(c.width, c.height, c.bandRows);
        for (int pass = 0; pass < 5; ++pass) {
            ASSERT_TRUE(SmoothActivity(whole.data(), c.width, c.height, rows, &running));
            bands.KeepBorders(banded.data());
            for (int b = bands.count() - 1; b >= 0; --b)
                ASSERT_TRUE(bands.SmoothBand(banded.data(), b, &running));
            bands.SmoothEdges(banded.data());
        }
        EXPECT_EQ(banded, whole) << c.width << " x " << c.height << " in bands of " << c.bandRows;
    }
}

} // namespace

namespace {

// The measure read cell by cell: per channel the squared difference less the brightness part, none
// under 4, summed.
TEST(EdfDetailMeasure, MeasuresAsTheRuleCellByCell) {
    for (const int width : {1, 7, 8, 31, 33, 640}) {
        const int height = 3;
        const std::size_t stride = (3 * std::size_t(width) + 3) / 4 * 4;
        std::mt19937 random{std::uint32_t(width)};
        std::uniform_int_distribution<int> byte(0, 255), near(-3, 3);
        std::vector<std::uint8_t> frame(stride * height), sharpened(stride * height);
        for (std::size_t i = 0; i < frame.size(); ++i) {
            frame[i] = std::uint8_t(byte(random));
            // Small differences, where the brightness part and the threshold decide, and large ones.
            sharpened[i] =
                std::uint8_t(i % 3 == 0 ? byte(random) : std::clamp(frame[i] + near(random), 0, 255));
        }
        // Channel by channel, as the sharpening gives them; the first channel writes over what was there.
        std::vector<std::int32_t> activity(std::size_t(width) * height, -1);
        std::vector<std::uint8_t> channel(static_cast<std::size_t>(width));
        for (int byte = 0; byte < 3; ++byte)
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x)
                    channel[std::size_t(x)] = sharpened[std::size_t(y) * stride + 3 * std::size_t(x) + byte];
                AddChannelDetail(frame.data() + std::size_t(y) * stride, byte, channel.data(), width,
                                 activity.data() + std::size_t(y) * width, byte == 0);
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int sum = 0;
                for (int c = 0; c < 3; ++c) {
                    const int value = frame[std::size_t(y) * stride + 3 * std::size_t(x) + std::size_t(c)];
                    const int d =
                        value - sharpened[std::size_t(y) * stride + 3 * std::size_t(x) + std::size_t(c)];
                    const int a = d * (d - value / 64);
                    sum += a < 4 ? 0 : a;
                }
                ASSERT_EQ(activity[std::size_t(y) * width + std::size_t(x)], sum)
                    << width << ": " << x << ", " << y;
            }
    }
}

} // namespace
