/*
 * Measures the mean grey level of pixel regions and the grey level of single pixels, and compares
 * both with values got another way: cv::mean, sums worked by hand or one known colour. RandomGrey
 * writes one picture into a PackedDib and a matrix, GreyOfIndices turns that matrix into grey
 * levels, and Winding gives the pixel mask of a polygon, so OpenCV averages the same pixels as the
 * call under test. The expected values for 8-bit grey and for colour cut the red, green and blue
 * shares to whole numbers one by one. A region without pixels has to return false.
 */
#include "measure/objects/mean_intensity.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cstring>
#include <random>

namespace {

// Three separate truncations, not one rounded sum: G(100) = 29 + 58 + 11 = 98.
int G(int v) {
    return int(v * 0.299) + int(v * 0.587) + int(v * 0.114);
}

// An 8-bit grey image with random indices and the usual grey colour table.
PackedDib RandomGrey(int w, int h, cv::Mat* indices) {
    PackedDib dib = PackedDib::Create(w, h, 8);
    *indices = cv::Mat(h, w, CV_8UC1);
    // The fixed seed gives the same picture on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto v = std::uint8_t(rng() & 0xFF);
            indices->at<std::uint8_t>(y, x) = v;
            // Both copies get the same value at the same (x, y); the comparisons with cv::mean
            // rest on that.
            dib.topRow(y)[x] = v;
        }
    return dib;
}

// The grey level of palette index i, as the luminance tables give it.
cv::Mat GreyOfIndices(const cv::Mat& indices) {
    cv::Mat lut(1, 256, CV_32FC1);
    for (int i = 0; i < 256; ++i)
        lut.at<float>(0, i) = float(int(i * 0.299) + int(i * 0.587) + int(i * 0.114));
    cv::Mat out(indices.size(), CV_32FC1);
    for (int y = 0; y < indices.rows; ++y)
        for (int x = 0; x < indices.cols; ++x)
            out.at<float>(y, x) = lut.at<float>(0, indices.at<std::uint8_t>(y, x));
    return out;
}

// Winding number of the closed polygon around (x, y), found from the edges to the right of the
// point: +1 where y grows along the edge, -1 where it falls. A point on an edge gives c == 0,
// which does not count, so for the square 2..6 the column x = 2 is inside and x = 6 is outside.
bool Winding(const std::vector<POINT>& p, int x, int y) {
    int w = 0;
    const int n = int(p.size());
    for (int j = 0; j < n; ++j) {
        const POINT a = p[std::size_t(j)], b = p[std::size_t((j + 1) % n)];
        const long long c = (long long)(b.x - a.x) * (y - a.y) - (long long)(x - a.x) * (b.y - a.y);
        // The y range is half open: where two edges run on in the same direction their shared
        // vertex counts once, and a horizontal edge matches neither branch.
        if (a.y <= y && y < b.y && c > 0)
            ++w;
        else if (b.y <= y && y < a.y && c < 0)
            --w;
    }
    return w != 0;
}

} // namespace

TEST(MeanIntensity, RectangleAgreesWithOpenCv) {
    cv::Mat idx;
    const PackedDib dib = RandomGrey(64, 48, &idx);
    const cv::Mat grey = GreyOfIndices(idx);
    double mean = 0;
    ASSERT_TRUE(MeanIntensityInRect(dib, {5, 7, 40, 30}, &mean));
    // The rectangle is left, top, right, bottom, with the last two excluded: 40 - 5 = 35 wide and
    // 30 - 7 = 23 high.
    EXPECT_NEAR(mean, cv::mean(grey(cv::Rect(5, 7, 35, 23)))[0], 1e-4);
    double reversed = 0;
    // Swapped corners describe the same pixels and must not count as an empty region.
    ASSERT_TRUE(MeanIntensityInRect(dib, {40, 30, 5, 7}, &reversed));
    EXPECT_DOUBLE_EQ(mean, reversed);
}

TEST(MeanIntensity, PolygonAgreesWithOpenCvWithTheSameMask) {
    cv::Mat idx;
    const PackedDib dib = RandomGrey(80, 60, &idx);
    const cv::Mat grey = GreyOfIndices(idx);
    // The first and third edges cross, so the mask also covers a self-crossing outline.
    const std::vector<POINT> star = {{10, 5}, {70, 20}, {15, 55}, {40, 2}, {60, 50}};
    cv::Mat mask(60, 80, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            mask.at<std::uint8_t>(y, x) = Winding(star, x, y) ? 255 : 0;
    double mean = 0;
    ASSERT_TRUE(MeanIntensityInPolygon(dib, star.data(), int(star.size()), &mean));
    EXPECT_NEAR(mean, cv::mean(grey, mask)[0], 1e-4);
}

TEST(MeanIntensity, RectangleOfFourPixels) {
    PackedDib dib = PackedDib::Create(20, 20, 8);
    dib.topRow(10)[10] = 10;
    dib.topRow(10)[11] = 20;
    dib.topRow(11)[10] = 30;
    dib.topRow(11)[11] = 40;
    dib.topRow(12)[12] = 255; // outside: right and bottom bounds are excluded
    double mean = 0;
    ASSERT_TRUE(MeanIntensityInRect(dib, {10, 10, 12, 12}, &mean));
    EXPECT_EQ(G(10), 8); // the three truncations lose up to two
    // (8 + 18 + 28 + 38) / 4 = 23.
    EXPECT_DOUBLE_EQ(mean, (G(10) + G(20) + G(30) + G(40)) / 4.0);
}

TEST(MeanIntensity, RegionsAtAndBeyondTheImageEdge) {
    PackedDib dib = PackedDib::Create(10, 10, 8);
    for (int y = 0; y < 10; ++y)
        std::memset(dib.topRow(y), 100, 10);
    double mean = 0;
    // Clipping leaves columns 8 and 9 of rows 0 and 1; the part beyond the image must not pull the
    // mean down.
    ASSERT_TRUE(MeanIntensityInRect(dib, {8, 0, 30, 2}, &mean));
    EXPECT_DOUBLE_EQ(mean, G(100));
    EXPECT_FALSE(MeanIntensityInRect(dib, {20, 20, 30, 30}, &mean));
    EXPECT_FALSE(MeanIntensityInRect(dib, {5, 5, 5, 9}, &mean)); // zero width
}

TEST(MeanIntensity, WhitePixelOf24BitImageIs254) {
    PackedDib dib = PackedDib::Create(2, 2, 24);
    // Three bytes fill pixel (0, 0) alone. A white pixel gives 76 + 149 + 29 = 254.
    std::memset(dib.topRow(0), 0xFF, 3);
    EXPECT_EQ(GreyLevelAt(dib, 0, 0), 254u);
    EXPECT_EQ(GreyLevelAt(dib, 1, 1), 0u);
    PackedDib dib32 = PackedDib::Create(2, 2, 32);
    // With four bytes per pixel, pixel 1 of the row starts at byte 4. Its red share is int(59.8) =
    // 59.
    dib32.topRow(1)[4] = 0;
    dib32.topRow(1)[5] = 0;
    dib32.topRow(1)[6] = 200; // red of pixel (1, 1)
    EXPECT_EQ(GreyLevelAt(dib32, 1, 1), std::uint32_t(int(200 * 0.299)));
}

TEST(MeanIntensity, DeepImagesUseTheirRealRange) {
    PackedDib grey = PackedDib::Create(4, 1, 12);
    auto* row = reinterpret_cast<std::uint16_t*>(grey.topRow(0));
    row[0] = 4000;
    row[1] = 2000;
    double mean = 0;
    ASSERT_TRUE(MeanIntensityInRect(grey, {0, 0, 2, 1}, &mean));
    // (4000 + 2000) / 2: deep grey samples are averaged as stored, without the luminance weights.
    EXPECT_DOUBLE_EQ(mean, 3000.0);

    PackedDib colour = PackedDib::Create(1, 1, 48);
    auto* px = reinterpret_cast<std::uint16_t*>(colour.topRow(0));
    px[0] = 65535; // blue
    px[1] = 65535; // green
    px[2] = 65535; // red
    // 19594 + 38469 + 7470 = 65533, so the level keeps its 16-bit range.
    EXPECT_EQ(GreyLevelAt(colour, 0, 0),
              std::uint32_t(int(65535 * 0.299) + int(65535 * 0.587) + int(65535 * 0.114)));
}

TEST(MeanIntensity, PolygonEdgesAndSelfIntersection) {
    PackedDib dib = PackedDib::Create(20, 20, 8);
    // Column 2 alone is grey, so the mean shows whether the left edge was counted: 98 * 4 / 16 =
    // 24.5.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            dib.topRow(y)[x] = std::uint8_t(x == 2 ? 100 : 0);
    // Square 2..6: pixels on the left edge (x = 2) count, on the right edge (x = 6) do not.
    const POINT square[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    double mean = 0;
    ASSERT_TRUE(MeanIntensityInPolygon(dib, square, 4, &mean));
    EXPECT_DOUBLE_EQ(mean, G(100) * 4 / 16.0); // a 4 x 4 block, one column of it grey

    // A bow tie: both lobes are counted.
    const POINT bow[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    std::vector<POINT> b(bow, bow + 4);
    int count = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            count += Winding(b, x, y) ? 1 : 0;
    // Either lobe covers 25 pixels, so a count above 30 needs both.
    EXPECT_GT(count, 30);
    // The left lobe has winding number 1 + 1 - 1 = 1 and the right lobe -1; a test for w > 0 would
    // lose the right one.
    EXPECT_TRUE(Winding(b, 2, 5));
    EXPECT_TRUE(Winding(b, 8, 5));
    ASSERT_TRUE(MeanIntensityInPolygon(dib, bow, 4, &mean));
}

TEST(MeanIntensity, EllipseAndFocalEllipse) {
    PackedDib dib = PackedDib::Create(100, 100, 8);
    // With a single grey level the mean is G(50) = 48 for any region that holds a pixel, so this
    // checks the averaging and not the outline.
    for (int y = 0; y < 100; ++y)
        std::memset(dib.topRow(y), 50, 100);
    double mean = 0;
    ASSERT_TRUE(MeanIntensityInEllipse(dib, {10, 10, 50, 30}, &mean));
    EXPECT_DOUBLE_EQ(mean, G(50));
    EllipseFit fit;
    fit.centre = {50, 50};
    fit.semiMajor = 20;
    fit.semiMinor = 10;
    // The foci lie sqrt(20 * 20 - 10 * 10) = sqrt(300), about 17.3 pixels, on either side of the
    // centre along the x axis.
    fit.focus1 = {50 + std::sqrt(300.0), 50};
    fit.focus2 = {50 - std::sqrt(300.0), 50};
    ASSERT_TRUE(MeanIntensityInFocalEllipse(dib, fit, &mean));
    EXPECT_DOUBLE_EQ(mean, G(50));
    ASSERT_TRUE(MeanIntensityInRotatedRect(dib, {10, 10}, {30, 10}, {30, 20}, 0.0, &mean));
}

TEST(MeanIntensity, PaletteImagesUseTheirOwnColourTable) {
    PackedDib dib = PackedDib::Create(8, 1, 1);
    RGBQUAD* table = dib.colorTable();
    table[0] = {0, 0, 0, 0};
    table[1] = {255, 255, 255, 0};
    // The highest bit is the leftmost pixel, so the indices read 1, 0, 1.
    dib.topRow(0)[0] = 0b10100000;
    EXPECT_EQ(GreyLevelAt(dib, 0, 0), 254u);
    EXPECT_EQ(GreyLevelAt(dib, 1, 0), 0u);
    EXPECT_EQ(GreyLevelAt(dib, 2, 0), 254u);
    PackedDib four = PackedDib::Create(2, 1, 4);
    // RGBQUAD is ordered blue, green, red, so this entry is red 100 and gives int(29.9) = 29.
    four.colorTable()[3] = {0, 0, 100, 0};
    // The high half of the byte is pixel 0 and the low half pixel 1, which gets index 3.
    four.topRow(0)[0] = 0x03;
    EXPECT_EQ(GreyLevelAt(four, 1, 0), std::uint32_t(int(100 * 0.299)));
}

TEST(MeanIntensity, RandomPolygonsMatchThePixelRule) {
    cv::Mat idx;
    const PackedDib dib = RandomGrey(50, 40, &idx);
    const cv::Mat grey = GreyOfIndices(idx);
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        const int n = 3 + int(rng() % 6);
        std::vector<POINT> poly;
        // Vertices run from -10 to 59 and from -10 to 49, past all four image edges. The cast to
        // int comes before the subtraction because the generator's values are unsigned and would
        // wrap.
        for (int i = 0; i < n; ++i)
            poly.push_back({LONG(int(rng() % 70) - 10), LONG(int(rng() % 60) - 10)});
        cv::Mat mask(40, 50, CV_8UC1, cv::Scalar(0));
        int count = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x)
                if (Winding(poly, x, y)) {
                    mask.at<std::uint8_t>(y, x) = 255;
                    ++count;
                }
        double mean = 0;
        const bool ok = MeanIntensityInPolygon(dib, poly.data(), n, &mean);
        // Success has to match the mask exactly: false when no pixel of the image is covered, even
        // if the polygon has an area outside it.
        ASSERT_EQ(ok, count > 0) << round;
        if (ok) {
            EXPECT_NEAR(mean, cv::mean(grey, mask)[0], 1e-4) << round;
        }
    }
}

TEST(MeanIntensity, ExtremeCoordinatesStayExact) {
    PackedDib dib = PackedDib::Create(16, 16, 8);
    for (int y = 0; y < 16; ++y)
        std::memset(dib.topRow(y), 100, 16);
    // A huge triangle whose edges cross the whole image: every pixel of the image is inside.
    const POINT huge[] = {{INT32_MIN + 1, INT32_MIN + 1}, {INT32_MAX, INT32_MIN + 1}, {0, INT32_MAX}};
    // The first edge is INT32_MAX - (INT32_MIN + 1) = 4294967294 pixels wide, more than a 32-bit
    // difference can hold.
    double mean = 0;
    ASSERT_TRUE(MeanIntensityInPolygon(dib, huge, 3, &mean));
    EXPECT_DOUBLE_EQ(mean, G(100));
    EXPECT_TRUE(MeanIntensityInRect(dib, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, &mean));
    EXPECT_TRUE(MeanIntensityInRotatedRect(dib, {-1000, -1000}, {INT32_MAX, -1000}, {INT32_MAX, INT32_MAX},
                                           0.0, &mean));
}
