#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A smooth colour texture displaced by (dx, dy).
PackedDib Scene(int w, int h, double dx, double dy) {
    PackedDib d = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = x - dx, v = y - dy;
            const double a = std::sin(u * 0.19 + v * 0.07) + std::cos(v * 0.23 - u * 0.11 + 0.5) +
                             0.5 * std::sin((u - v) * 0.31);
            const auto byte = [](double t) { return std::uint8_t(std::lround(std::clamp(t, 0.0, 255.0))); };
            d.row(y)[3 * x] = byte(128 + 40 * a);
            d.row(y)[3 * x + 1] = byte(128 + 30 * a + 10 * std::sin(u * 0.05));
            d.row(y)[3 * x + 2] = byte(128 - 35 * a);
        }
    return d;
}

double MeanDiffInside(const PackedDib& a, const PackedDib& b, int border) {
    double sum = 0;
    int n = 0;
    for (int y = border; y < a.height() - border; ++y)
        for (int x = 3 * border; x < 3 * (a.width() - border); ++x, ++n)
            sum += std::abs(int(a.row(y)[x]) - int(b.row(y)[x]));
    return sum / n;
}

} // namespace

TEST(Pixwork, MatcherAlignsShiftedImage) {
    const PackedDib ref = Scene(160, 120, 0, 0);
    PackedDib img = Scene(160, 120, 4, -3);
    EXPECT_GT(MeanDiffInside(img, ref, 10), 10.0);
    ASSERT_GE(pxwk_matcher(img.bits(), ref.bits(), 160, 120), 0);
    EXPECT_LT(MeanDiffInside(img, ref, 10), 2.0);
}

TEST(Pixwork, MatcherRejectsUnrelatedImage) {
    const PackedDib ref = Scene(160, 120, 0, 0);
    PackedDib flat = PackedDib::Create(160, 120, 24);
    EXPECT_LT(pxwk_matcher(flat.bits(), ref.bits(), 160, 120), 0);
    EXPECT_LT(pxwk_matcher(nullptr, ref.bits(), 160, 120), 0);
}

TEST(Pixwork, EntropyPrefersTheRichestFrame) {
    const PackedDib flat = PackedDib::Create(64, 48, 24);
    const PackedDib rich = Scene(64, 48, 0, 0);
    const std::uint8_t* frames[] = {flat.bits(), flat.bits(), rich.bits()};
    EXPECT_EQ(pxwk_entropy(frames, 3, 64, 48), 2);
    EXPECT_EQ(pxwk_entropy(frames, 0, 64, 48), -1);
    // The frames are measured in two halves: the richest wins from either, the first of equals.
    const std::uint8_t* firstHalf[] = {flat.bits(), rich.bits(), flat.bits(), flat.bits(), flat.bits()};
    EXPECT_EQ(pxwk_entropy(firstHalf, 5, 64, 48), 1);
    const std::uint8_t* equals[] = {flat.bits(), flat.bits(), rich.bits(), flat.bits(), rich.bits()};
    EXPECT_EQ(pxwk_entropy(equals, 5, 64, 48), 2);
    const std::uint8_t* one[] = {rich.bits()};
    EXPECT_EQ(pxwk_entropy(one, 1, 64, 48), 0);
}

// Every pixel counts, up to the last rows and column of a frame whose size is no multiple of the
// steps the counting takes: frames alike but for those pixels are told apart by them.
TEST(Pixwork, EntropyCountsTheLastRowsAndColumns) {
    constexpr int kWidth = 61, kHeight = 37;
    const auto flatFrame = [] {
        PackedDib frame = PackedDib::Create(kWidth, kHeight, 24);
        for (int y = 0; y < kHeight; ++y)
            std::fill(frame.row(y), frame.row(y) + 3 * kWidth, std::uint8_t(128));
        return frame;
    };
    const auto set = [](PackedDib& frame, int x, int y, int level) {
        std::fill(frame.row(y) + 3 * x, frame.row(y) + 3 * x + 3, std::uint8_t(level));
    };
    // Flat, but for a level of its own in each pixel of the last column (37 levels); for pairs of
    // pixels of the first stored row (31 levels, a richer frame); for each pixel of the last stored
    // row (61 levels, the richest).
    const PackedDib flat = flatFrame();
    PackedDib column = flatFrame(), pairs = flatFrame(), lastRow = flatFrame();
    for (int y = 0; y < kHeight; ++y)
        set(column, kWidth - 1, y, y);
    for (int x = 0; x < kWidth; ++x) {
        set(pairs, x, 0, x / 2);
        set(lastRow, x, kHeight - 1, 200 - x);
    }
    const std::uint8_t* ranked[] = {column.bits(), pairs.bits(), lastRow.bits()};
    EXPECT_EQ(pxwk_entropy(ranked, 3, kWidth, kHeight), 2);
    const std::uint8_t* flatFirst[] = {flat.bits(), column.bits()};
    EXPECT_EQ(pxwk_entropy(flatFirst, 2, kWidth, kHeight), 1);
}
