/*
 * Checks the edge, rank and equalising filters, which all change a picture in place and report
 * success as a bool. Small pictures with known levels are compared with values worked out by hand;
 * random ones are compared with OpenCV or with a slow, plain calculation. Since the filter
 * overwrites its input, each reference is built from a copy taken before the call. The result for
 * an unsupported depth differs between filters: some return true and leave the picture alone,
 * others return false, and the tests pin which does what.
 */
#include "image_helpers.h"
#include "processing/filters.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cstdlib>

using namespace imgtest;

namespace {

// Pixels left of column get left, the rest get right. With column 0 no pixel is on the left, so
// the whole picture has the level right; the tests make their flat pictures this way.
PackedDib step8(int w, int h, int column, int left, int right) {
    PackedDib image = PackedDib::Create(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set8(image, x, y, x < column ? left : right);
    return image;
}

std::vector<int> row_values(const PackedDib& image, int y) {
    std::vector<int> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(px8(image, x, y));
    return out;
}

} // namespace

// The weights 1, 2, 1 multiply a vertical step by 4: a step of 10 gives 40, and one of 100 gives
// 400, cut to 255. Columns 2 and 3 both respond because the window reaches one pixel to each side
// of the step.
TEST(EdgeSobel, StepsAndBorders) {
    struct Case {
        int high;
        std::vector<int> row;
    };
    for (const Case& c : {Case{100, {0, 0, 255, 255, 0, 0}}, Case{10, {0, 0, 40, 40, 0, 0}}}) {
        PackedDib image = step8(6, 5, 3, 0, c.high);
        ASSERT_TRUE(dib_edge_sobel(image));
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(row_values(image, y), c.row) << y; // top and bottom rows repeat their neighbours
    }
    PackedDib flat = step8(5, 5, 0, 0, 77);
    ASSERT_TRUE(dib_edge_sobel(flat));
    EXPECT_EQ(row_values(flat, 0), std::vector<int>(5, 0));
}

// The operator compares diagonal neighbours in a 2x2 window reaching one column to the right, so
// only column 1, just before the step, responds. Both diagonals see the full step: 200 gives about
// 282, cut to 255.
TEST(EdgeRoberts, StepsChannelsAndBottomRow) {
    PackedDib image = step8(4, 3, 2, 0, 200);
    ASSERT_TRUE(dib_edge_roberts(image));
    EXPECT_EQ(row_values(image, 0), (std::vector<int>{0, 255, 0, 0}));
    EXPECT_EQ(row_values(image, 2), (std::vector<int>{0, 255, 0, 0}));
    PackedDib lower = step8(4, 3, 2, 0, 100);
    ASSERT_TRUE(dib_edge_roberts(lower));
    // Both diagonals differ by 100, and the root of 20000 is 141.4, truncated to 141.
    EXPECT_EQ(px8(lower, 1, 1), 141);
    // A red-only edge leaves blue and green at 0, also in the bottom row.
    PackedDib rgb = PackedDib::Create(4, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 2; x < 4; ++x)
            set24(rgb, x, y, {90, 0, 0});
    ASSERT_TRUE(dib_edge_roberts(rgb));
    // The root of 2 * 90 * 90 is 127.3, truncated to 127.
    EXPECT_EQ(px24(rgb, 1, 2), (Rgb{127, 0, 0}));
    EXPECT_EQ(px24(rgb, 3, 2), (Rgb{0, 0, 0}));
}

// For these filters true does not mean that anything was changed: unsupported depths and pictures
// too small for the window also count as success. A caller cannot tell the two apart by the
// result.
TEST(EdgeFilters, OtherDepthsAndTinyImagesStay) {
    PackedDib grey16 = PackedDib::Create(5, 5, 16);
    grey16.row(2)[3] = 9;
    EXPECT_TRUE(dib_edge_sobel(grey16));
    EXPECT_TRUE(dib_edge_roberts(grey16));
    EXPECT_EQ(grey16.row(2)[3], 9);
    // With two columns no pixel has a neighbour on both sides, so the step must survive as it is.
    PackedDib thin = step8(2, 9, 1, 0, 200);
    EXPECT_TRUE(dib_edge_sobel(thin));
    EXPECT_EQ(px8(thin, 1, 4), 200);
}

// Sobel magnitudes against OpenCV's Sobel derivatives on a random image.
TEST(EdgeSobel, AgreesWithOpenCvDerivatives) {
    PackedDib image = random_image(40, 30, 24, 21);
    const cv::Mat src = to_mat(image);
    ASSERT_TRUE(dib_edge_sobel(image));
    cv::Mat gx, gy;
    // Sobel derivatives range from -1020 to 1020 (4 * 255), so they need signed 16-bit values; 8
    // bits would lose the sign and the size.
    cv::Sobel(src, gx, CV_16S, 1, 0);
    cv::Sobel(src, gy, CV_16S, 0, 1);
    const cv::Mat ours = to_mat(image);
    // The outermost pixels are left out because the filter copies its neighbours there, while
    // OpenCV mirrors the picture.
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 39; ++x)
            for (int c = 0; c < 3; ++c) {
                const double a = gx.ptr<short>(y)[x * 3 + c], b = gy.ptr<short>(y)[x * 3 + c];
                // The magnitude is capped at 255 first and then truncated: derivatives of 10 and
                // 10 give 14.14, so 14.
                ASSERT_EQ(ours.ptr(y)[x * 3 + c], int(std::min(255.0, std::sqrt(a * a + b * b))));
            }
}

TEST(RankFilter, IndexTable) {
    // The index of rank r is r * (a*a - 1) / 100; checked through min, median and max of a ramp window.
    for (const auto& [size, rank, expected] : {std::tuple{3, 50, 4},
                                               {3, 1, 0},
                                               {3, 100, 8},
                                               {5, 50, 12},
                                               {5, 1, 0},
                                               {5, 100, 24},
                                               {7, 50, 24},
                                               {7, 1, 0},
                                               {7, 100, 48}}) {
        SCOPED_TRACE(size * 1000 + rank);
        PackedDib image = PackedDib::Create(size, size, 8);
        // The picture is exactly as large as the window, so only the centre has a full one. 37
        // shares no factor with 9, 25 or 49, so each value from 0 to n-1 occurs once and the
        // sorted window holds k at index k. The centre therefore shows the index itself: size 5,
        // rank 50 gives 50 * 24 / 100 = 12.
        for (int i = 0; i < size * size; ++i)
            set8(image, i % size, i / size, (i * 37) % (size * size)); // a permutation of 0..n-1
        ASSERT_TRUE(dib_rank_filter(image, size, 1, rank));
        EXPECT_EQ(px8(image, size / 2, size / 2), expected);
    }
}

// The third argument counts passes, and zero passes succeed without a change. With one pass, the
// window around the speck holds eight 10s and one 255, so index 4 of the sorted values is 10.
// Unlike the edge filters, this one returns false for 16 bits.
TEST(RankFilter, MedianRemovesASpeckAndPassesZeroChangesNothing) {
    PackedDib image = step8(5, 5, 0, 0, 10);
    set8(image, 2, 2, 255);
    PackedDib same = image.Clone();
    EXPECT_TRUE(dib_rank_filter(same, 3, 0, 50));
    EXPECT_TRUE(same_pixels(same, image));
    ASSERT_TRUE(dib_rank_filter(image, 3, 1, 50));
    EXPECT_EQ(px8(image, 2, 2), 10);
    PackedDib grey16 = PackedDib::Create(5, 5, 16);
    EXPECT_FALSE(dib_rank_filter(grey16, 3, 1, 50));
}

TEST(RankFilter, ChannelsAreRankedApart) {
    PackedDib image = PackedDib::Create(3, 3, 24);
    // Each channel peaks at 80 in a different pixel: red at i = 8, green at i = 0, blue at i = 2.
    // Ranking whole pixels could never give (80, 80, 80); ranking each channel by itself must.
    for (int i = 0; i < 9; ++i)
        set24(image, i % 3, i / 3, {i * 10, 80 - i * 10, (i * 4) % 9 * 10});
    ASSERT_TRUE(dib_rank_filter(image, 3, 1, 100));
    EXPECT_EQ(px24(image, 1, 1), (Rgb{80, 80, 80})); // appears nowhere in the window
}

// Median against OpenCV's medianBlur, minimum and maximum against erode / dilate with a square:
// exact on the interior.
TEST(RankFilter, AgreesWithOpenCv) {
    for (int bits : {8, 24}) {
        for (const auto& [size, rank] :
             {std::pair{3, 50}, {5, 50}, {3, 1}, {5, 100}, {7, 1}, {7, 100}, {7, 50}}) {
            SCOPED_TRACE(bits * 10000 + size * 1000 + rank);
            PackedDib image = random_image(37, 29, bits, std::uint32_t(size * rank));
            const cv::Mat src = to_mat(image);
            ASSERT_TRUE(dib_rank_filter(image, size, 1, rank));
            cv::Mat ref;
            const cv::Mat box = cv::Mat::ones(size, size, CV_8U);
            // Rank 1 equals the minimum only while a * a - 1 is below 100, that is up to size 9;
            // at size 11 the index would be 120 / 100 = 1. Larger sizes added to the list would
            // need another reference than erode.
            if (rank == 50)
                cv::medianBlur(src, ref, size);
            else if (rank == 1)
                cv::erode(src, ref, box);
            else
                cv::dilate(src, ref, box);
            const int m = size / 2;
            // Only pixels with a full window are compared: for size 7, m is 3 and the region is 31
            // x 23.
            EXPECT_TRUE(same_pixels(image, ref, cv::Rect(m, m, 37 - 2 * m, 29 - 2 * m)));
            // The band keeps its input pixels.
            EXPECT_TRUE(same_pixels(image, src, cv::Rect(0, 0, 37, m)));
        }
    }
}

// The 5 x 5 median works on 32 bytes at a time: rows narrower than that, a whole number of them and
// a remainder must all agree with OpenCV.
TEST(RankFilter, MedianOfFiveAgreesWithOpenCvAtEveryRowWidth) {
    // A row has (width - 4) * channels bytes to compute. That is 5 and 30 for the first two, less
    // than one step; 32 and 64 for the next two, whole steps; 438 and 891 for the last two, which
    // leave 22 and 27 bytes over.
    for (const auto& [width, bits] : {std::pair{9, 8}, {14, 24}, {36, 8}, {68, 8}, {150, 24}, {301, 24}}) {
        SCOPED_TRACE(width * 100 + bits);
        PackedDib image = random_image(width, 11, bits, std::uint32_t(width));
        const cv::Mat src = to_mat(image);
        ASSERT_TRUE(dib_rank_filter(image, 5, 1, 50));
        cv::Mat ref;
        cv::medianBlur(src, ref, 5);
        EXPECT_TRUE(same_pixels(image, ref, cv::Rect(2, 2, width - 4, 7)));
        // The two columns at the left edge have no full window and must keep their input.
        EXPECT_TRUE(same_pixels(image, src, cv::Rect(0, 0, 2, 11)));
    }
}

// Covers a rank that is neither minimum, median nor maximum: 30 * 24 / 100 is 7, the eighth
// smallest of the 25 values. The window is read from src, since image already holds results.
TEST(RankFilter, OtherRanksMatchASortedWindow) {
    PackedDib image = random_image(12, 10, 8, 99);
    const PackedDib src = image.Clone();
    ASSERT_TRUE(dib_rank_filter(image, 5, 1, 30));
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 10; ++x) {
            std::vector<std::uint8_t> window;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    window.push_back(std::uint8_t(px8(src, x + dx, y + dy)));
            std::qsort(window.data(), window.size(), 1, compare_bytes);
            EXPECT_EQ(px8(image, x, y), window[30 * 24 / 100]);
        }
}

// Half the pixels are dark, so the cumulative share is 0.5 at level 0 and 1 at level 255. The
// linear curve gives 255 * 0.5 = 127.5, truncated to 127. The other two curves put the same half
// at 220 and 13, and all three send the full share to 255.
TEST(Equalize, GlobalCurvesOnTwoLevels) {
    struct Case {
        const char* name;
        bool (*op)(PackedDib&);
        int dark, bright;
    };
    for (const Case& c : {Case{"linear", dib_equalize, 127, 255}, Case{"exp", dib_equalize_exp, 220, 255},
                          Case{"log", dib_equalize_log, 13, 255}}) {
        SCOPED_TRACE(c.name);
        PackedDib image = step8(4, 2, 2, 0, 255);
        ASSERT_TRUE(c.op(image));
        EXPECT_EQ(px8(image, 0, 0), c.dark);
        EXPECT_EQ(px8(image, 3, 0), c.bright);
    }
    PackedDib grey16 = PackedDib::Create(4, 4, 16);
    EXPECT_FALSE(dib_equalize(grey16));
}

// A flat picture has no range to stretch, and the call still returns true.
TEST(Equalize, BestFitFlatStaysAndRampStretches) {
    PackedDib flat = step8(8, 8, 0, 0, 100);
    EXPECT_TRUE(dib_equalize_best_fit(flat));
    EXPECT_EQ(px8(flat, 3, 3), 100);
    PackedDib ramp = PackedDib::Create(100, 1, 8);
    // Levels 50 to 149 occur once each, so the cumulative share of level v is (v - 49) / 100.
    for (int x = 0; x < 100; ++x)
        set8(ramp, x, 0, x + 50);
    ASSERT_TRUE(dib_equalize_best_fit(ramp));
    // low: first cdf > 0.03 is level 53 (4/100); high: last cdf < 0.97 is level 145 (96/100).
    EXPECT_EQ(px8(ramp, 3, 0), 0);
    // Level 54 is one above the low end, and 255 / 92 truncates to 2. Column 96 holds level 146,
    // past the high end, so it becomes 255.
    EXPECT_EQ(px8(ramp, 4, 0), (54 - 53) * 255 / (145 - 53));
    EXPECT_EQ(px8(ramp, 96, 0), 255);
}

// Black and white each fill half of the luminance histogram, so the table sends 0 to 127, and
// every channel of the black pixel goes through that one table.
TEST(Equalize, TwentyFourBitUsesLuminanceTableOnEachChannel) {
    PackedDib image = PackedDib::Create(2, 1, 24);
    set24(image, 0, 0, {0, 0, 0});
    set24(image, 1, 0, {255, 255, 255});
    ASSERT_TRUE(dib_equalize(image));
    EXPECT_EQ(px24(image, 0, 0), (Rgb{127, 127, 127}));
}

// The luminance histogram of a whole picture, counted the plain way, gives the table every channel
// goes through: a random picture (few whole-number luminances), and one with greys scattered over it
// (each a whole number, some a hair lower in the doubles), alone or in runs, at odd widths.
TEST(Equalize, TwentyFourBitMatchesAPlainCount) {
    PackedDib scattered = random_image(203, 157, 24, 7);
    for (int y = 0; y < 157; ++y)
        for (int x = 0; x < 203; ++x)
            if ((x * 7 + y * 3) % 11 == 0 || (x > 50 && x < 70)) {
                const int v = (x * 13 + y * 5) % 256;
                set24(scattered, x, y, {v, v, v});
            }
    const PackedDib random = random_image(203, 157, 24, 5);
    for (const PackedDib* one : std::array<const PackedDib*, 2>{&random, &scattered}) {
        const PackedDib& picture = *one;
        PackedDib image = picture.Clone();
        const int w = image.width(), h = image.height();
        ASSERT_TRUE(dib_equalize(image));
        std::array<std::int64_t, 256> hist{};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb p = px24(picture, x, y);
                // The luminance is truncated, so a grey whose three products add up to slightly
                // less than v is counted at v - 1. The weights and the order of the additions
                // decide which greys that happens to; writing the sum in another way could move
                // counts between neighbouring levels.
                ++hist[std::size_t(std::clamp(int(0.299 * p.r + 0.587 * p.g + 0.114 * p.b), 0, 255))];
            }
        std::array<int, 256> lut{};
        std::int64_t sum = 0;
        for (int k = 0; k < 256; ++k) {
            sum += hist[std::size_t(k)];
            // Divides by the height and then by the width. Dividing by their product could round
            // differently and change the truncated table entry.
            const double v = 255 * (double(sum) / double(h) / double(w));
            lut[std::size_t(k)] = v > 0 ? int(std::min(v, 255.0)) : 0;
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Rgb p = px24(picture, x, y);
                // The table is built from luminances but indexed by each channel's own value.
                ASSERT_EQ(px24(image, x, y),
                          (Rgb{lut[std::size_t(p.r)], lut[std::size_t(p.g)], lut[std::size_t(p.b)]}))
                    << x << "," << y;
            }
    }
}

// A picture narrower than one tile is left alone, yet the call returns true.
TEST(EqualizeLocal, TilesAndTooLargeTiles) {
    PackedDib narrow = random_image(100, 100, 8, 1);
    const PackedDib before = narrow.Clone();
    EXPECT_TRUE(dib_equalize_local(narrow, 128));
    EXPECT_TRUE(same_pixels(narrow, before));
    // 300 x 200 with tiles of 128: columns 0..127 and 128..299, one row of tiles.
    PackedDib image = PackedDib::Create(300, 200, 8);
    // A checkerboard gives each tile two levels of equal share, so both tiles must show 127 and
    // 255. Equalised as a whole, level 0 would become 54 instead, as it holds 12800 of the 60000
    // pixels.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            set8(image, x, y, x < 128 ? (x + y) % 2 * 50 : (x + y) % 2 * 50 + 100);
    ASSERT_TRUE(dib_equalize_local(image, 128));
    EXPECT_EQ(px8(image, 0, 0), 127);   // first tile: half 0, half 50
    EXPECT_EQ(px8(image, 128, 0), 127); // second tile: half 100, half 150
    EXPECT_EQ(px8(image, 299, 199), 127);
    EXPECT_EQ(px8(image, 1, 0), 255);
    PackedDib grey16 = PackedDib::Create(4, 4, 16);
    // The local version returns true for 16 bits where dib_equalize returns false.
    EXPECT_TRUE(dib_equalize_local(grey16, 2));
}

TEST(EqualizeLocal, BestFitNeedsSixLevelsAndBlackStaysBlack) {
    PackedDib image = PackedDib::Create(10, 10, 8);
    // Only the four levels 100 to 103 occur, too few for the best fit, so the single 10 x 10 tile
    // must stay as it was.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            set8(image, x, y, 100 + (x % 4));
    const PackedDib before = image.Clone();
    EXPECT_TRUE(dib_equalize_local_best_fit(image, 10));
    EXPECT_TRUE(same_pixels(image, before));
    PackedDib rgb = random_image(8, 8, 24, 4);
    // One pixel is made exactly black among random colours, and it must come out black whatever
    // curve its tile gets.
    set24(rgb, 0, 0, {0, 0, 0});
    ASSERT_TRUE(dib_equalize_local_exp(rgb, 4));
    EXPECT_EQ(px24(rgb, 0, 0), (Rgb{0, 0, 0}));
}
