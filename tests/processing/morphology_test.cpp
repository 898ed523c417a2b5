/*
 * Runs flat erosion, dilation and opening, the dispatcher dib_morphology, and the threshold,
 * distance map, gradient, grey and thinning routines on small pictures. Elements come from the
 * built-in kernels by name; erosion and dilation take only their taps, so the weights play no part
 * there. The routines work in place and report a refusal by returning false, so a comparison needs
 * a clone or a cv::Mat taken beforehand. Expected values are counted by hand or computed by OpenCV
 * from the same input.
 */
#include "image_helpers.h"
#include "processing/morphology.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace imgtest;

namespace {

// Dereferences the lookup without a check, so the name must match a built-in kernel in full.
const KERNAL& named(const char16_t* n) {
    return *builtin_kernel_named(n);
}

PackedDib square_on_black(int w, int h, int x0, int y0, int side, int value = 255) {
    PackedDib image = PackedDib::Create(w, h, 8);
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x)
            set8(image, x, y, value);
    return image;
}

int count_bright(const PackedDib& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += px8(image, x, y) != 0;
    return n;
}

// The OpenCV structuring element of a kernel's taps (picture rows, anchor at the kernel's anchor).
cv::Mat element_of(const KERNAL& k) {
    cv::Mat e = cv::Mat::zeros(k.rows, k.cols, CV_8U);
    for (const KernelTap& t : k.taps)
        e.at<std::uint8_t>(k.anchorY - t.y, k.anchorX + t.x) = 1;
    return e;
}

} // namespace

TEST(FlatMorphology, CrossErosionShrinksASquare) {
    PackedDib image = square_on_black(9, 9, 2, 2, 5);
    ASSERT_TRUE(dib_erode8(image, named(u"Cross 3x3").taps, 1));
    // The cross takes one pixel off each side: 5 - 2 = 3, so 3 * 3 = 9 pixels remain, in columns
    // and rows 3 to 5.
    EXPECT_EQ(count_bright(image), 9);
    EXPECT_EQ(px8(image, 3, 3), 255);
    EXPECT_EQ(px8(image, 2, 2), 0);
}

TEST(FlatMorphology, SquareTwoDilationGrowsLeftAndUp) {
    PackedDib image = PackedDib::Create(5, 5, 8);
    set8(image, 2, 2, 200);
    // The element looks right and down from its pixel, so the pixels that see the bright one at
    // (2, 2) lie to its left and above: (1, 1), (2, 1), (1, 2) and (2, 2) itself.
    ASSERT_TRUE(dib_dilate8(image, named(u"Square 2x2").taps, 1));
    EXPECT_EQ(px8(image, 1, 1), 200);
    EXPECT_EQ(px8(image, 2, 1), 200);
    EXPECT_EQ(px8(image, 1, 2), 200);
    EXPECT_EQ(px8(image, 3, 3), 0);
    EXPECT_EQ(count_bright(image), 4);
}

TEST(FlatMorphology, OpeningRemovesSpecksKeepsRegions) {
    PackedDib image = square_on_black(30, 30, 10, 10, 12);
    set8(image, 2, 2, 255);
    set8(image, 3, 2, 255);
    // The circle does not fit into the speck of 2 x 1 pixels, so the erosion removes it and the
    // dilation finds nothing to grow back.
    ASSERT_TRUE(dib_open8(image, named(u"Circle 5x5"), 1));
    EXPECT_EQ(px8(image, 2, 2), 0);
    EXPECT_EQ(px8(image, 15, 15), 255);
    EXPECT_EQ(px8(image, 10, 15), 255); // an edge pixel of the large square survives
}

TEST(FlatMorphology, RingKeepsAnIsolatedBrightPixel) {
    PackedDib image = PackedDib::Create(5, 5, 8);
    set8(image, 2, 2, 180);
    // The ring has no tap at the centre; the pixel's own value takes part all the same, else (2,
    // 2) would turn 0.
    ASSERT_TRUE(dib_dilate8(image, named(u"Ring 3x3").taps, 1));
    EXPECT_EQ(px8(image, 2, 2), 180);
    EXPECT_EQ(px8(image, 1, 1), 180);
}

TEST(FlatMorphology, ThreeSmallPassesEqualOneLarge) {
    PackedDib a = random_image(40, 30, 24, 8);
    PackedDib b = a.Clone();
    // Each pass reaches one pixel further, and three of them give 3, the half width of the 7 x 7
    // square. This holds at the border too, where the windows are clipped.
    ASSERT_TRUE(dib_erode24(a, named(u"Square 3x3").taps, 3));
    ASSERT_TRUE(dib_erode24(b, named(u"Square 7x7").taps, 1));
    EXPECT_TRUE(same_pixels(a, b));
}

TEST(FlatMorphology, PassesZeroAndWrongDepth) {
    PackedDib image = random_image(6, 6, 8, 2);
    const PackedDib before = image.Clone();
    EXPECT_TRUE(dib_dilate8(image, named(u"Square 3x3").taps, 0));
    EXPECT_TRUE(same_pixels(image, before));
    EXPECT_FALSE(dib_dilate24(image, named(u"Square 3x3").taps, 1));
}

// Flat dilation and erosion of every element against OpenCV's dilate / erode: the whole image,
// border included (outside pixels never win there, as taps outside the picture are skipped).
TEST(FlatMorphology, AgreesWithOpenCvEverywhere) {
    // A Ring would not fit in this list: the routines here count the pixel itself even without a
    // centre tap, and OpenCV does not.
    const char16_t* elements[] = {u"Square 2x2", u"Row 3x1",      u"Colomn 1x3", u"Cross 3x3", u"Circle 5x5",
                                  u"Circle 7x7", u"Circle 11x11", u"Square 3x3", u"Square 7x7"};
    for (int bits : {8, 24}) {
        for (const char16_t* name : elements) {
            const KERNAL& k = named(name);
            for (bool dilate : {false, true}) {
                SCOPED_TRACE(std::to_string(bits) + (dilate ? " dilate " : " erode ") +
                             std::to_string(k.tapCount()));
                PackedDib image = random_image(45, 33, bits, std::uint32_t(k.tapCount() + bits));
                const cv::Mat src = to_mat(image);
                cv::Mat ref;
                // Passed explicitly, since OpenCV's default is the middle of the element while
                // Square 2x2 has its anchor at (0, 0).
                const cv::Point anchor(k.anchorX, k.anchorY);
                if (dilate) {
                    cv::dilate(src, ref, element_of(k), anchor, 2);
                    ASSERT_TRUE(bits == 8 ? dib_dilate8(image, k.taps, 2) : dib_dilate24(image, k.taps, 2));
                } else {
                    cv::erode(src, ref, element_of(k), anchor, 2);
                    ASSERT_TRUE(bits == 8 ? dib_erode8(image, k.taps, 2) : dib_erode24(image, k.taps, 2));
                }
                EXPECT_TRUE(same_pixels(image, ref));
            }
        }
    }
}

TEST(Morphology, DispatchAndRefusals) {
    PackedDib rgb = random_image(10, 10, 24, 1);
    for (int o : {kMorphGradient, kMorphDistance, kMorphThinning, kMorphWatershed})
        EXPECT_FALSE(dib_morphology(rgb, 24, 1, 10, 0, 0, o, 50)) << o;
    PackedDib grey = random_image(10, 10, 8, 1);
    const PackedDib before = grey.Clone();
    EXPECT_TRUE(dib_morphology(grey, 8, 1, 10, 0, 0, kMorphWatershed, 50)) << "thresholded and cut";
    EXPECT_FALSE(same_pixels(grey, before));
    grey = before.Clone();
    // The two arguments after the strength pick the flat element and the size of the top-hat
    // kernel. Element 7, size 3 and operation 10 are out of range, and a depth of 16 contradicts
    // the 8-bit picture.
    EXPECT_FALSE(dib_morphology(grey, 8, 1, 10, 7, 0, kMorphErode, 50));
    EXPECT_FALSE(dib_morphology(grey, 8, 1, 10, 0, 3, kMorphTopHat, 50));
    EXPECT_FALSE(dib_morphology(grey, 8, 1, 10, 0, 0, 10, 50));
    EXPECT_FALSE(dib_morphology(grey, 16, 1, 10, 0, 0, kMorphErode, 50));
    // Erode through the dispatcher equals the flat routine with the element.
    PackedDib viaTable = before.Clone(), direct = before.Clone();
    // Two passes with element 3, which is Cross 3x3.
    EXPECT_TRUE(dib_morphology(viaTable, 8, 2, 10, 3, 0, kMorphErode, 50));
    EXPECT_TRUE(dib_erode8(direct, named(u"Cross 3x3").taps, 2));
    EXPECT_TRUE(same_pixels(viaTable, direct));
    // Top hat is the convolution with the top-hat record.
    PackedDib hat = before.Clone(), conv = before.Clone();
    EXPECT_TRUE(dib_morphology(hat, 8, 1, 6, 0, 1, kMorphTopHat, 50));
    EXPECT_TRUE(dib_convolve(conv, named(u"tophat 5x5"), 1, 6));
    EXPECT_TRUE(same_pixels(hat, conv));
}

TEST(Morphology, ThresholdPercent) {
    // A level turns white only above t * 255 / 100, cut to a whole number: 1 percent gives 2, so 3
    // passes and 2 does not; 50 percent gives 127.
    for (const auto& [t, level, out] :
         {std::tuple{100, 255, 0}, {1, 3, 255}, {1, 2, 0}, {50, 128, 255}, {50, 127, 0}}) {
        PackedDib image = square_on_black(3, 3, 0, 0, 3, level);
        ASSERT_TRUE(dib_threshold_percent(image, t));
        EXPECT_EQ(px8(image, 1, 1), out) << t << " " << level;
    }
    // A short table: indices by the red of their entries, written back as the nearest grey entries.
    PackedDib pal = PackedDib::Create(2, 1, 8);
    pal.header()->biClrUsed = 3;
    // RGBQUAD lists blue, green, red, so this entry has red 10. The reds run from 10 to 200, which
    // is the span of 190 used below.
    pal.colorTable()[0] = RGBQUAD{0, 0, 10, 0};
    pal.colorTable()[1] = RGBQUAD{200, 200, 200, 0};
    pal.colorTable()[2] = RGBQUAD{100, 100, 100, 0};
    set8(pal, 0, 0, 2);
    set8(pal, 1, 0, 0);
    ASSERT_TRUE(dib_threshold_percent(pal, 40)); // T' = 40 * 190 / 100 = 76
    // Index 2 has red 100 and turns white, for which entry 1 is the nearest; index 0 has red 10
    // and turns black, stored as entry 0.
    EXPECT_EQ(px8(pal, 0, 0), 1);
    EXPECT_EQ(px8(pal, 1, 0), 0);
}

TEST(Morphology, DistanceMapOfSquares) {
    PackedDib image = square_on_black(41, 41, 10, 10, 21, 255);
    ASSERT_TRUE(dib_distance_map(image, 50));
    // The square spans 10 to 30, so its centre is the 11th pixel from each side: 11 * 10 = 110. In
    // the larger square below it is the 31st, and 310 is capped at 255.
    EXPECT_EQ(px8(image, 20, 20), 110);
    EXPECT_EQ(px8(image, 10, 20), 10);
    EXPECT_EQ(px8(image, 10, 10), 10);
    EXPECT_EQ(px8(image, 5, 5), 0);
    PackedDib big = square_on_black(81, 81, 10, 10, 61, 255);
    ASSERT_TRUE(dib_distance_map(big, 50));
    EXPECT_EQ(px8(big, 40, 40), 255);
    // A run touching the left edge of a 100-pixel-wide row starts its count at r0 = 10.
    PackedDib edge = PackedDib::Create(100, 1, 8);
    for (int x = 0; x < 5; ++x)
        set8(edge, x, 0, 255);
    ASSERT_TRUE(dib_distance_map(edge, 50));
    EXPECT_EQ(px8(edge, 0, 0), 50); // min(11, 5) * 10
    EXPECT_EQ(px8(edge, 4, 0), 10);
}

TEST(Morphology, GradientIsDilationMinusErosion) {
    PackedDib image = random_image(20, 20, 8, 17);
    const cv::Mat src = to_mat(image);
    ASSERT_TRUE(dib_morph_gradient(image, named(u"Square 3x3")));
    cv::Mat ref;
    cv::morphologyEx(src, ref, cv::MORPH_GRADIENT, cv::Mat::ones(3, 3, CV_8U));
    EXPECT_TRUE(same_pixels(image, ref));
}

TEST(Morphology, GreyDilationAddsTheWeightsLowByte) {
    PackedDib image = PackedDib::Create(3, 3, 8);
    set8(image, 1, 1, 100);
    const std::vector<KernelTap> taps{{0, 0}};
    // 0x105 is 261; its low byte 5 is added here and subtracted again by the erosion. The single
    // tap at the origin keeps the neighbours out of the result.
    const std::vector<std::int32_t> weights{0x105};
    ASSERT_TRUE(dib_grey_dilate(image, taps, weights));
    EXPECT_EQ(px8(image, 1, 1), 105);
    EXPECT_EQ(px8(image, 0, 0), 5);
    ASSERT_TRUE(dib_grey_erode(image, taps, weights));
    EXPECT_EQ(px8(image, 1, 1), 100);
    EXPECT_EQ(px8(image, 0, 0), 0);
}

TEST(Morphology, ThinningKeepsEndsAndFrame) {
    // A thick bar thins to a line; the two outer rows and columns never change.
    PackedDib image = PackedDib::Create(20, 11, 8);
    for (int y = 3; y < 8; ++y)
        for (int x = 3; x < 17; ++x)
            set8(image, x, y, 255);
    set8(image, 0, 0, 255);
    set8(image, 10, 1, 255);
    ASSERT_TRUE(dib_thinning(image, 50));
    EXPECT_EQ(px8(image, 0, 0), 255);
    EXPECT_EQ(px8(image, 10, 1), 255);
    int column = 0;
    for (int y = 3; y < 8; ++y)
        column += px8(image, 10, y) != 0;
    EXPECT_EQ(column, 1);
    // Two of these are the marks set in the outer rows, so at least 7 pixels of the line must be
    // left; a bar worn down to a dot would fail.
    EXPECT_GT(count_bright(image), 8);
    // An isolated pixel stays.
    PackedDib dot = PackedDib::Create(9, 9, 8);
    set8(dot, 4, 4, 255);
    ASSERT_TRUE(dib_thinning(dot, 50));
    EXPECT_EQ(px8(dot, 4, 4), 255);
}
