/*
 * Checks the pixels an image view shows against OpenCV's results or against values worked out by
 * hand. Three functions are driven: ScaledDisplayCopy makes a resized picture, ConvertForDisplay
 * brings samples of more than 8 bits down to 8, and StretchRegion cuts out the visible part at a
 * zoom ratio. The random pictures come from fixed seeds, so a failure repeats. Memory reuse is
 * checked by comparing buffer addresses, together with the pixels, since a reused buffer could
 * still hold the earlier picture.
 */
#include "support/test_images.h"
#include "view/ui/view_display.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <utility>

namespace {

using testsupport::MatOf;
using testsupport::RandomDib;

// Largest difference in one colour channel over the whole picture; alpha is left out. The matrix
// sets the loop bounds, so the image must be at least as large, and its elements must be 8-bit
// triples in blue, green, red order, as at<cv::Vec3b> reads them without conversion.
int MaxDifference(const QImage& image, const cv::Mat& bgr) {
    int worst = 0;
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const QRgb p = image.pixel(x, y);
            const cv::Vec3b& q = bgr.at<cv::Vec3b>(y, x);
            worst = std::max(
                {worst, std::abs(qBlue(p) - q[0]), std::abs(qGreen(p) - q[1]), std::abs(qRed(p) - q[2])});
        }
    return worst;
}

TEST(ScaledDisplayCopyTest, MatchesOpenCvAreaResize) {
    const PackedDib dib = RandomDib(401, 299, 24, 1);
    // The sizes cover a reduction to about a quarter, one by a broken factor (401 / 150 = 2.67),
    // the unchanged size and an enlargement.
    for (QSize size : {QSize(100, 75), QSize(150, 111), QSize(401, 299), QSize(700, 500)}) {
        const QImage copy = ScaledDisplayCopy(dib, size);
        ASSERT_EQ(copy.size(), size);
        cv::Mat expected;
        cv::resize(MatOf(dib), expected, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
        EXPECT_LE(MaxDifference(copy, expected), 1) << size.width() << "x" << size.height();
    }
}

// A rebuilt copy of the same size writes over the dropped one, unless someone still holds that one.
TEST(ScaledDisplayCopyTest, RecycledCopyShowsTheNewPictureAndSparesAHeldOne) {
    const PackedDib before = RandomDib(401, 299, 24, 3), after = RandomDib(401, 299, 24, 4);
    const QSize size(150, 111);
    cv::Mat expected;
    cv::resize(MatOf(after), expected, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);

    QImage old = ScaledDisplayCopy(before, size);
    const uchar* memory = old.constBits();
    const QImage rebuilt = ScaledDisplayCopy(after, size, std::move(old));
    EXPECT_EQ(rebuilt.constBits(), memory);
    EXPECT_LE(MaxDifference(rebuilt, expected), 1);

    const QImage held = ScaledDisplayCopy(before, size);
    // A deep copy is needed here: QImage shares its pixels between plain copies, so an ordinary
    // copy would change together with held and the comparison below could not fail.
    const QImage heldBefore = held.copy();
    const QImage fresh = ScaledDisplayCopy(after, size, held);
    EXPECT_NE(fresh.constBits(), held.constBits());
    EXPECT_EQ(held, heldBefore);
    EXPECT_LE(MaxDifference(fresh, expected), 1);
    // A picture of another size is not reused.
    EXPECT_EQ(ScaledDisplayCopy(after, {100, 75}, ScaledDisplayCopy(before, size)).size(), QSize(100, 75));
}

// 300 x 200 to 75 x 50 is a factor of four each way. Scaling straight from 16-bit samples may
// round at other points than converting first does, hence the tolerance of one level.
TEST(ScaledDisplayCopyTest, DeepColourMatchesConvertingFirst) {
    const PackedDib dib = RandomDib(300, 200, 48, 2);
    const PackedDib converted = ConvertForDisplay(dib);
    ASSERT_TRUE(converted);
    ASSERT_EQ(converted.bitCount(), 24);
    cv::Mat expected;
    cv::resize(MatOf(converted), expected, cv::Size(75, 50), 0, 0, cv::INTER_AREA);
    EXPECT_LE(MaxDifference(ScaledDisplayCopy(dib, {75, 50}), expected), 1);
}

TEST(ConvertForDisplayTest, ShiftsSamplesBySignificantBits) {
    struct Case {
        int bits;
        std::uint16_t sample;
        std::uint8_t expected;
    };
    // Samples are shifted down to 8 bits by their significant width: 48-bit colour and 16-bit grey
    // by 8 (0xABCD gives 0xAB), 36 and 12 by 4 (0x0ABC gives 0xAB), 30 and 10 by 2 (0x0004 gives
    // 0x01). {36, 0xFFFF} exceeds its 12 bits: the shift leaves 0xFFF, and the expected byte is
    // 0xFF.
    const Case cases[] = {
        {48, 0xABCD, 0xAB}, {48, 0x00FF, 0x00}, {48, 0x0100, 0x01}, {48, 0xFFFF, 0xFF},
        {36, 0x0ABC, 0xAB}, {30, 0x03FF, 0xFF}, {30, 0x0004, 0x01}, {36, 0xFFFF, 0xFF},
        {16, 0x8001, 0x80}, {12, 0x0FF0, 0xFF}, {10, 0x0200, 0x80},
    };
    for (const Case& c : cases) {
        PackedDib dib = PackedDib::Create(3, 2, c.bits);
        // A row of three pixels holds nine 16-bit samples in colour and three in grey; all are set
        // alike, so channel order plays no part in the result.
        const int samples = dib_is_deep_color(c.bits) ? 9 : 3;
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < samples; ++i)
                reinterpret_cast<std::uint16_t*>(dib.row(y))[i] = c.sample;
        const PackedDib out = ConvertForDisplay(dib);
        ASSERT_TRUE(out) << c.bits;
        EXPECT_EQ(out.bitCount(), dib_is_deep_color(c.bits) ? 24 : 8);
        EXPECT_EQ(out.row(1)[0], c.expected) << c.bits << " bits, sample " << std::hex << c.sample;
    }
    EXPECT_FALSE(ConvertForDisplay(PackedDib::Create(4, 4, 24))) << "nothing to convert";
}

// A played recording's next frame is converted into the last frame's conversion, not fresh memory.
TEST(ConvertForDisplayTest, TheNextFrameOfItsSizeIsWrittenOverTheLastConversion) {
    const PackedDib first = RandomDib(64, 48, 16, 1), second = RandomDib(64, 48, 16, 2);
    PackedDib shown = ConvertForDisplay(first);
    ASSERT_TRUE(shown);
    const std::uint8_t* memory = shown.data();
    shown = ConvertForDisplay(second, std::move(shown));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown.data(), memory);
    EXPECT_TRUE(testsupport::SameImage(MatOf(shown), MatOf(ConvertForDisplay(second))));
    // Another size or kind gets a conversion of its own.
    EXPECT_EQ(ConvertForDisplay(RandomDib(32, 48, 16, 3), std::move(shown)).width(), 32);
    EXPECT_EQ(ConvertForDisplay(RandomDib(64, 48, 48, 4), ConvertForDisplay(second)).bitCount(), 24);
}

TEST(StretchRegionTest, EachShownPixelTakesTheImagePixelItFallsOn) {
    PackedDib dib = PackedDib::Create(9, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) {
            // Every pixel carries its own position: blue is x * 20, green is y * 50, red is 7
            // throughout. Blue 60 and green 0 thus name column 3 of row 0.
            std::uint8_t* p = dib.topRow(y) + x * 3;
            p[0] = std::uint8_t(x * 20);
            p[1] = std::uint8_t(y * 50);
            p[2] = 7;
        }
    // 1/3: shown pixel 1 is image pixel 3.
    QImage part = StretchRegion(dib, {1, 3}, QRect(0, 0, 3, 1));
    ASSERT_EQ(part.size(), QSize(3, 1));
    EXPECT_EQ(part.pixel(1, 0), qRgb(7, 0, 60));
    // 3/1 from shown x 4: image pixels 1, 1, 2.
    part = StretchRegion(dib, {3, 1}, QRect(4, 3, 3, 3));
    // Rows follow the same rule as columns: shown y 3, 4 and 5 divided by 3 all give image row 1,
    // hence green 50 in each of these pixels.
    EXPECT_EQ(part.pixel(0, 0), qRgb(7, 50, 20));
    EXPECT_EQ(part.pixel(1, 2), qRgb(7, 50, 20));
    EXPECT_EQ(part.pixel(2, 0), qRgb(7, 50, 40));
    // 1:1 takes the fast path and must agree.
    part = StretchRegion(dib, {1, 1}, QRect(2, 1, 5, 2));
    EXPECT_EQ(part.pixel(0, 0), qRgb(7, 50, 40));
    EXPECT_EQ(part.pixel(4, 1), qRgb(7, 100, 120));
}

// A repaint of the same region writes over the last picture once nobody holds it, never over one
// that is still held.
TEST(StretchRegionTest, RepaintsReuseOnlyThePictureNobodyHolds) {
    const PackedDib a = RandomDib(64, 48, 24, 1), b = RandomDib(64, 48, 24, 2);
    const QRect region(0, 0, 64, 48);
    const QImage held = StretchRegion(a, {1, 1}, region);
    const QImage heldBefore = held.copy();
    const uchar* memory = nullptr;
    {
        const QImage other = StretchRegion(b, {1, 1}, region);
        EXPECT_NE(other.constBits(), held.constBits());
        // Kept only as an address to compare with; other is gone when the block ends, and its
        // pixels must not be read through this pointer.
        memory = other.constBits();
    }
    EXPECT_EQ(held, heldBefore);
    const QImage again = StretchRegion(a, {1, 1}, region);
    EXPECT_EQ(again.constBits(), memory);
    EXPECT_EQ(again, heldBefore);
}

// At actual size an 8-bit grey frame (a played grey recording) is converted in one pass; a palette
// picture still goes through its colour table. Odd width: padded rows.
TEST(StretchRegionTest, ActualSizeGreyAndPaletteShowAsOpenCvConvertsThem) {
    for (const bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "palette" : "grey");
        PackedDib dib = RandomDib(37, 21, 8, palette ? 6 : 5);
        cv::Mat lut(1, 256, CV_8UC4);
        for (int i = 0; i < 256; ++i) {
            if (palette)
                dib.colorTable()[i] = RGBQUAD{BYTE(255 - i), BYTE(i / 2), BYTE(i), 0};
            const RGBQUAD q = dib.colorTable()[i];
            lut.at<cv::Vec4b>(0, i) = {q.rgbBlue, q.rgbGreen, q.rgbRed, 255};
        }
        const QRect region(3, 2, 30, 17);
        const QImage shown = StretchRegion(dib, {1, 1}, region);
        ASSERT_EQ(shown.size(), region.size());
        cv::Mat four, expected;
        // The conversion puts the index into blue, green and red and 255 into alpha, and cv::LUT
        // then maps each channel through its own column of lut. Alpha therefore looks up entry
        // 255, whose fourth value is 255, and stays opaque.
        cv::cvtColor(MatOf(dib)(cv::Rect(3, 2, 30, 17)), four, cv::COLOR_GRAY2BGRA);
        cv::LUT(four, lut, expected);
        int mismatches = 0;
        for (int y = 0; y < expected.rows; ++y)
            mismatches += std::memcmp(shown.constScanLine(y), expected.ptr(y), expected.cols * 4) != 0;
        EXPECT_EQ(mismatches, 0);
    }
}

// At actual size each kind of row is converted straight into its turned-over place: every shown row
// and pixel, including the ones past the last whole vector of 16, equals OpenCV's conversion of the
// picture's top-first rows; 32-bit rows show opaque. The large picture's rows are shared out over
// threads in stripes.
TEST(StretchRegionTest, ActualSizeRowsShowTopFirstAsOpenCvConvertsThem) {
    struct Kind {
        int bits;
        int code;
    };
    // The region widths 53 and 790 are no multiples of 16: 53 = 3 * 16 + 5 and 790 = 49 * 16 + 6,
    // so five and six pixels are left over at the end of each row.
    const std::array<std::pair<QSize, QRect>, 2> pictures = {
        std::pair{QSize(71, 45), QRect(5, 3, 53, 40)}, std::pair{QSize(803, 611), QRect(9, 4, 790, 600)}};
    for (const Kind c : {Kind{8, cv::COLOR_GRAY2BGRA}, Kind{24, cv::COLOR_BGR2BGRA}, Kind{32, -1}})
        for (const auto& [size, region] : pictures) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, " << size.width() << " wide");
            const PackedDib dib = RandomDib(size.width(), size.height(), c.bits, 7);
            const QImage shown = StretchRegion(dib, {1, 1}, region);
            ASSERT_EQ(shown.size(), region.size());
            // Top-first rows (the tests' MatOf reads 32-bit rows as deep colour).
            cv::Mat rows(dib.height(), dib.width(), CV_8UC(c.bits / 8));
            for (int y = 0; y < rows.rows; ++y)
                std::memcpy(rows.ptr(y), dib.topRow(y), rows.cols * rows.elemSize());
            const cv::Mat part = rows(cv::Rect(region.x(), region.y(), region.width(), region.height()));
            cv::Mat expected;
            if (c.code >= 0)
                cv::cvtColor(part, expected, c.code);
            else
                cv::bitwise_or(part, cv::Scalar(0, 0, 0, 255), expected);
            int mismatches = 0;
            for (int y = 0; y < expected.rows; ++y)
                mismatches += std::memcmp(shown.constScanLine(y), expected.ptr(y), expected.cols * 4) != 0;
            EXPECT_EQ(mismatches, 0);
        }
}

TEST(StretchRegionTest, PaletteDepthsUseTheirColourTable) {
    PackedDib one = PackedDib::Create(10, 1, 1);
    // The highest bit is the leftmost pixel, so 1010 0000 sets pixels 0 and 2, and bit 6 of the
    // second byte is pixel 9.
    one.row(0)[0] = 0b10100000;
    one.row(0)[1] = 0b01000000;
    QImage part = StretchRegion(one, {1, 1}, QRect(0, 0, 10, 1));
    EXPECT_EQ(part.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(part.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(part.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(part.pixel(9, 0), qRgb(255, 255, 255));

    PackedDib four = PackedDib::Create(4, 1, 4);
    four.colorTable()[3] = RGBQUAD{1, 2, 3, 0};
    // Two pixels share a byte, the left one in the high half: byte 1 holds pixels 2 and 3, so 0x03
    // gives pixel 2 entry 0 and pixel 3 entry 3. At 2:1 shown pixel 5 is image pixel 2 and shown
    // pixel 6 is image pixel 3.
    four.row(0)[1] = 0x03;
    part = StretchRegion(four, {2, 1}, QRect(0, 0, 8, 1));
    EXPECT_EQ(part.pixel(6, 0), qRgb(3, 2, 1));
    EXPECT_EQ(part.pixel(5, 0), qRgb(0, 0, 0)) << "a zeroed table entry is black";

    // Deep colour is not drawn directly: a 48-bit picture gives a null result here and has to go
    // through ConvertForDisplay first.
    EXPECT_TRUE(StretchRegion(PackedDib::Create(4, 4, 48), {1, 1}, QRect(0, 0, 4, 4)).isNull());
}

} // namespace
