/*
 * Builds tiny bitmaps with known levels and checks how they are told apart as grey or colour,
 * turned into luminance, counted into histograms and cut to black and white. Each test runs an
 * operation and reads back its answer, the bit depth, the table or the pixels. Palette bitmaps are
 * judged and changed through their colour table, so several checks look at entries instead of
 * pixels. 16-bit bitmaps stand for the format that the histogram, the cut and the threshold search
 * turn down.
 */
#include "image_helpers.h"
#include "processing/dib_grey.h"

#include <gtest/gtest.h>

using namespace imgtest;

TEST(GreyColourTest, TablesDecide) {
    PackedDib rgb = flat24(2, 2, 7, 7, 7);
    EXPECT_TRUE(dib_is_colour(&rgb)); // no table: colour even when every pixel is grey
    PackedDib grey = PackedDib::Create(2, 2, 8);
    EXPECT_FALSE(dib_is_colour(&grey));
    // One entry with unequal channels is enough, although the test has written no pixel that uses
    // entry 200.
    grey.colorTable()[200].rgbRed = 1;
    EXPECT_TRUE(dib_is_colour(&grey));
    EXPECT_FALSE(dib_is_colour(nullptr));
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_TRUE(dib_is_colour(&grey16));
}

TEST(GreyScale, IntegerLuminance) {
    PackedDib image = PackedDib::Create(2, 1, 24);
    // Weights of 0.30, 0.59 and 0.11 give 30 + 118 + 1.1 = 149.1, cut to 149; weights of 0.299,
    // 0.587 and 0.114 would give 148.4, so this colour tells the two sets apart.
    set24(image, 0, 0, {100, 200, 10});
    set24(image, 1, 0, {255, 255, 255});
    ASSERT_TRUE(dib_gray_scale(&image));
    EXPECT_EQ(image.bitCount(), 8);
    EXPECT_EQ(px8(image, 0, 0), 149);
    EXPECT_EQ(px8(image, 1, 0), 255);
    EXPECT_EQ(image.colorTable()[149].rgbBlue, 149);
    // Palette images keep their pixels and grey their table.
    PackedDib pal = PackedDib::Create(2, 1, 4);
    // RGBQUAD lists blue first, so this is the same colour as above and must give 149 again.
    pal.colorTable()[3] = RGBQUAD{10, 200, 100, 0};
    ASSERT_TRUE(dib_gray_scale(&pal));
    EXPECT_EQ(pal.bitCount(), 4);
    EXPECT_EQ(pal.colorTable()[3].rgbGreen, 149);
}

TEST(GreyHistogram, KindsAndRefusals) {
    PackedDib image = PackedDib::Create(3, 1, 24);
    set24(image, 0, 0, {100, 200, 10});
    set24(image, 1, 0, {100, 0, 0});
    set24(image, 2, 0, {0, 0, 0});
    Histogram256 h{};
    ASSERT_TRUE(dib_histogram(image, h, kHistogramRed));
    EXPECT_EQ(h[100], 2);
    EXPECT_EQ(h[0], 1);
    ASSERT_TRUE(dib_histogram(image, h, kHistogramLuminance));
    EXPECT_EQ(h[149], 1);
    EXPECT_EQ(h[30], 1);
    // An unknown kind succeeds but still clears the counts: h[0] was 1 after the luminance pass,
    // from the black pixel.
    EXPECT_TRUE(dib_histogram(image, h, 9));
    EXPECT_EQ(h[0], 0);
    // 1-bit pixels count through their entries, most significant bit first.
    PackedDib bw = PackedDib::Create(9, 1, 1);
    bw.row(0)[0] = 0x80;
    ASSERT_TRUE(dib_histogram(bw, h, kHistogramBlue));
    EXPECT_EQ(h[255], 1);
    EXPECT_EQ(h[0], 8);
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_FALSE(dib_histogram(grey16, h, kHistogramRed));
}

TEST(GreyBinary, ThresholdTies) {
    struct Case {
        int level, t;
        int white;
    };
    // A level equal to the threshold turns white at 129 and 200 but stays black at 0, 50 and 128.
    for (const Case c : {Case{128, 128, 0}, Case{129, 129, 1}, Case{128, 127, 1}, Case{200, 200, 1},
                         Case{50, 50, 0}, Case{0, 0, 0}, Case{255, 254, 1}}) {
        SCOPED_TRACE(c.level * 1000 + c.t);
        PackedDib image = flat24(3, 2, c.level, c.level, c.level);
        ASSERT_TRUE(dib_binary(&image, c.t));
        ASSERT_EQ(image.bitCount(), 1);
        EXPECT_EQ((image.topRow(1)[0] >> 5) & 1, c.white); // third pixel of the bottom row
        EXPECT_EQ(image.colorTable()[1].rgbRed, 255);
    }
}

TEST(GreyBinary, OneBitSourceKeepsPixelsAndMapsEntries) {
    PackedDib image = PackedDib::Create(9, 1, 1);
    // An entry equal to the threshold becomes white here, whereas 24-bit pixels of 128 cut at 128
    // turn black.
    image.colorTable()[0] = RGBQUAD{128, 128, 128, 0};
    image.colorTable()[1] = RGBQUAD{0, 0, 0, 0};
    image.row(0)[0] = 0x5A;
    ASSERT_TRUE(dib_binary(&image, 128));
    EXPECT_EQ(image.colorTable()[0].rgbRed, 255);
    EXPECT_EQ(image.colorTable()[1].rgbRed, 0);
    EXPECT_EQ(image.row(0)[0], 0x5A);
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_FALSE(dib_binary(&grey16, 10));
    EXPECT_EQ(grey16.bitCount(), 16);
}

TEST(GreyBestThreshold, NearerSideWins) {
    PackedDib image = PackedDib::Create(10, 10, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            set8(image, x, y, y < 5 ? 50 : 200);
    // The count is exactly 50 of 100 at level 50 and passes half only at 200. Stopping below 200
    // is 0 away from half and including it 50 away, so the answer is 200 - 1.
    EXPECT_EQ(dib_best_threshold(image), 199);
    for (int x = 0; x < 10; ++x)
        set8(image, x, 4, 100); // 40 at 50, 10 at 100, 50 at 200: half reached exactly at 100
    EXPECT_EQ(dib_best_threshold(image), 199);
    for (int x = 0; x < 10; ++x)
        set8(image, x, 5, 100); // 40, 20, 40: cum passes half at 100 (60 > 50); 50 - 40 = 10 == 60 - 50
    EXPECT_EQ(dib_best_threshold(image), 100);
    // The single-precision luminance of grey 120 falls just below 120 and truncates to 119.
    for (int x = 0; x < 10; ++x)
        set8(image, x, 4, 120), set8(image, x, 5, 120);
    EXPECT_EQ(dib_best_threshold(image), 119);
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_EQ(dib_best_threshold(grey16), 0);
}
