// The hue / lightness / saturation gradient against OpenCV's own HLS conversion, and the pseudo
// colouring of grey colour tables.

#include "processing/hls_gradient.h"

#include "image_helpers.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace {

// Unpacks 0xRRGGBB into floats from 0 to 1, the range OpenCV expects for float input. Hue then
// comes back in degrees from 0 to 360, lightness and saturation from 0 to 1.
cv::Vec3f hlsOf(RgbValue rgb) {
    cv::Mat3f pixel(
        1, 1, cv::Vec3f(float(rgb >> 16 & 255) / 255, float(rgb >> 8 & 255) / 255, float(rgb & 255) / 255));
    cv::Mat3f hls;
    cv::cvtColor(pixel, hls, cv::COLOR_RGB2HLS);
    return hls(0, 0);
}

// The cast truncates, so 127.9 becomes 127; the comparison therefore has to allow one level of
// difference.
cv::Vec3i rgbOf(cv::Vec3f hls) {
    cv::Mat3f pixel(1, 1, hls), rgb;
    cv::cvtColor(pixel, rgb, cv::COLOR_HLS2RGB);
    return {int(rgb(0, 0)[0] * 255), int(rgb(0, 0)[1] * 255), int(rgb(0, 0)[2] * 255)};
}

struct GradientCase {
    RgbValue start, end;
    int steps;
};

// The cases cover a short hue range, a long one, pure greys without a hue, a gradient of just its
// two ends, and a grey running into a saturated colour.
TEST(HlsGradient, EveryStepMatchesOpenCvsHlsInterpolation) {
    for (const GradientCase& c : std::vector<GradientCase>{{0xFF0000, 0xFF8040, 256},
                                                           {0xFF0000, 0x0000FF, 256},
                                                           {0x000000, 0xFFFFFF, 16},
                                                           {0x20C040, 0x402080, 2},
                                                           {0x808080, 0x00FF00, 100}}) {
        const std::vector<RgbValue> steps = HlsGradient(c.start, c.end, c.steps);
        ASSERT_EQ(int(steps.size()), c.steps);
        EXPECT_EQ(steps.front(), c.start);
        const cv::Vec3f a = hlsOf(c.start), b = hlsOf(c.end);
        for (int k = 0; k < c.steps; ++k) {
            // Dividing by steps - 1 puts the last step exactly on the end colour: with 16 steps, k
            // = 15 gives 1. It needs at least two steps, so the single step has its own test.
            const cv::Vec3f hls = a + (b - a) * (float(k) / float(c.steps - 1));
            const cv::Vec3i expected = rgbOf(hls);
            const int got[3] = {int(steps[std::size_t(k)] >> 16 & 255), int(steps[std::size_t(k)] >> 8 & 255),
                                int(steps[std::size_t(k)] & 255)};
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(got[ch], expected[ch], 1)
                    << std::hex << c.start << "->" << c.end << std::dec << " step " << k << " channel " << ch;
        }
    }
}

TEST(HlsGradient, RedToBlueRunsThroughGreenNotMagenta) {
    // Red has hue 0 and blue 240, so 241 steps move one degree each and step 120 is pure green.
    // The shorter way round the circle would pass through magenta at 300.
    const std::vector<RgbValue> steps = HlsGradient(0xFF0000, 0x0000FF, 241);
    EXPECT_EQ(steps[120], RgbValue(0x00FF00)) << "hue 120 half way";
    // Red and blue together without any green is a magenta mix, which appears only if the hue
    // takes the other way round.
    for (RgbValue s : steps)
        EXPECT_FALSE((s >> 16 & 255) > 0 && (s & 255) > 0 && (s >> 8 & 255) == 0) << std::hex << s;
}

TEST(HlsGradient, OneStepIsTheStartColourAndNoStepsNone) {
    EXPECT_EQ(HlsGradient(0x123456, 0xABCDEF, 1), std::vector<RgbValue>{0x123456});
    EXPECT_TRUE(HlsGradient(0x123456, 0xABCDEF, 0).empty());
}

TEST(PseudoColour, OneBitGreyGetsTheStartAndTheEndColour) {
    PackedDib image = PackedDib::Create(8, 4, 1);
    // The pointer is taken before the call and read after it, so the recolouring has to change the
    // table in place.
    RGBQUAD* table = image.colorTable();
    table[0] = {0, 0, 0, 0};
    table[1] = {255, 255, 255, 0};
    ASSERT_TRUE(dib_pseudo_colour(image, 0xFF0000, 0x4080FF));
    EXPECT_EQ(table[0].rgbRed, 255);
    EXPECT_EQ(table[0].rgbGreen, 0);
    EXPECT_EQ(table[0].rgbBlue, 0);
    EXPECT_EQ(table[1].rgbRed, 0x40);
    EXPECT_EQ(table[1].rgbGreen, 0x80);
    EXPECT_EQ(table[1].rgbBlue, 0xFF);
}

TEST(PseudoColour, GreyTableTakesTheGradientAndPixelsStay) {
    PackedDib image = imgtest::random_image(32, 16, 8, 7);
    const PackedDib before = image.Clone();
    ASSERT_TRUE(dib_pseudo_colour(image, 0x000000, 0xFF0000));
    // Grey level i of the 256 entries must receive step i, so the gradient is asked for as many
    // steps as the table has entries.
    const std::vector<RgbValue> steps = HlsGradient(0x000000, 0xFF0000, 256);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD e = image.colorTable()[i];
        EXPECT_EQ(RgbValue(e.rgbRed) << 16 | RgbValue(e.rgbGreen) << 8 | e.rgbBlue, steps[std::size_t(i)])
            << i;
    }
    // The comparison runs over whole strides, so the padding bytes must stay the same too.
    EXPECT_EQ(std::memcmp(image.bits(), before.bits(), before.stride() * 16), 0) << "indices unchanged";
}

TEST(PseudoColour, ColourPicturesAreRefusedUnchanged) {
    PackedDib colour = imgtest::random_image(8, 8, 24, 3);
    const PackedDib before = colour.Clone();
    EXPECT_FALSE(dib_pseudo_colour(colour, 0xFF0000, 0x0000FF));
    // Comparing the complete block, not just the pixels, shows that a refusal leaves nothing half
    // changed.
    EXPECT_EQ(std::memcmp(colour.data(), before.data(), before.size()), 0);

    PackedDib recoloured = imgtest::random_image(8, 8, 8, 3);
    ASSERT_TRUE(dib_pseudo_colour(recoloured, 0xFF0000, 0x0000FF));
    // The first colouring makes the table coloured, so a second one is refused and must keep the
    // first result; new colours need a grey table again.
    const PackedDib once = recoloured.Clone();
    EXPECT_FALSE(dib_pseudo_colour(recoloured, 0x00FF00, 0x0000FF)) << "a colour table is not grey any more";
    EXPECT_EQ(std::memcmp(recoloured.data(), once.data(), once.size()), 0);
}

} // namespace
