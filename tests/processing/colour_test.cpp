#include "image_helpers.h"
#include "processing/colour_space.h"
#include "processing/dib_colour.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace imgtest;

TEST(ColourSpace, HandCheckedConversions) {
    const HlsValue red = rgb_to_hls(255, 0, 0);
    EXPECT_DOUBLE_EQ(red.h, 0);
    EXPECT_DOUBLE_EQ(red.l, 0.5);
    EXPECT_DOUBLE_EQ(red.s, 1);
    EXPECT_EQ(hls_to_rgb(0, 0.5, 1), (RgbBytes{255, 0, 0}));
    const HlsValue grey = rgb_to_hls(128, 128, 128);
    EXPECT_EQ(grey.h, -1);
    EXPECT_EQ(grey.s, 0);
    EXPECT_NEAR(grey.l, 0.50196, 1e-5);
    EXPECT_EQ(hls_to_rgb(grey.h, grey.l, grey.s), (RgbBytes{128, 128, 128}));

    const HsiValue blue = rgb_to_hsi(0, 0, 255);
    EXPECT_NEAR(blue.h, 240, 1e-9);
    EXPECT_DOUBLE_EQ(blue.s, 1);
    EXPECT_NEAR(blue.i, 1.0 / 3, 1e-12);
    EXPECT_EQ(hsi_to_rgb(240, 1, 1.0 / 3), (RgbBytes{0, 0, 255}));
    EXPECT_EQ(hsi_to_rgb(30, 0, 0.5), (RgbBytes{128, 128, 128}));
    const HsiValue black = rgb_to_hsi(0, 0, 0);
    EXPECT_EQ(black.i, 0);
    EXPECT_EQ(black.s, 0);
    EXPECT_EQ(black.h, -1);
}

// OpenCV's floating-point HLS (hue in degrees, L and S in 0..1) is the same model. It works in
// floats (u = 2^-24) on levels / 255 rounded to floats (each off by u / 2), ours in doubles, so the
// two differ by the library's rounding (whichever of its vector paths runs): L is one addition and
// a halving, within 2u. S (at most 1) is a quotient of two sums or differences of levels, each at
// least 1 / 255 and off by at most 3u, and a few roundings more: within (2 x 3 x 255 + 3) u. H's
// sextant term (at most 60) likewise, plus the offset and the wrap, each rounded at 360.
TEST(ColourSpace, HlsAgreesWithOpenCvOnRandomColours) {
    constexpr double u = 0x1p-24;
    constexpr double kLightness = 2 * u, kSaturation = (2 * 255 * 3 + 3) * u;
    constexpr double kHue = 60 * (2 * 255 * 3 + 3) * u + 2 * 360 * u;
    cv::Mat bgr(1, 2000, CV_32FC3);
    cv::RNG rng(7);
    rng.fill(bgr, cv::RNG::UNIFORM, 0, 256);
    bgr.forEach<cv::Vec3f>([](cv::Vec3f& p, const int*) {
        for (int c = 0; c < 3; ++c)
            p[c] = std::floor(p[c]);
    });
    cv::Mat scaled = bgr / 255.0f, hls;
    cv::cvtColor(scaled, hls, cv::COLOR_BGR2HLS);
    for (int i = 0; i < bgr.cols; ++i) {
        const cv::Vec3f p = bgr.at<cv::Vec3f>(i);
        const auto b = std::uint8_t(p[0]), g = std::uint8_t(p[1]), r = std::uint8_t(p[2]);
        const HlsValue ours = rgb_to_hls(r, g, b);
        const cv::Vec3f ref = hls.at<cv::Vec3f>(i);
        if (ours.h < 0)
            continue;
        EXPECT_NEAR(ours.l, ref[1], kLightness);
        EXPECT_NEAR(ours.s, ref[2], kSaturation);
        EXPECT_NEAR(std::fmod(ours.h, 360.0), std::fmod(ref[0], 360.0f), kHue);
        // And back within one level.
        const RgbBytes back = hls_to_rgb(ours.h, ours.l, ours.s);
        EXPECT_NEAR(back.r, r, 1);
        EXPECT_NEAR(back.g, g, 1);
        EXPECT_NEAR(back.b, b, 1);
    }
}

TEST(ColourAdjust, ModelsOnOnePixel) {
    struct Case {
        int model;
        double a, b, c;
        Rgb in, out;
    };
    for (const Case& c :
         {Case{0, 50, 0, -50, {230, 100, 20}, {255, 100, 0}}, Case{1, 50, 0, 0, {30, 60, 90}, {0, 60, 90}},
          Case{0, 10.9, -10.9, 0, {100, 100, 100}, {110, 90, 100}},
          Case{3, 120, 0, 0, {255, 0, 0}, {0, 255, 0}}, Case{3, -120, 0, 0, {255, 0, 0}, {0, 0, 255}},
          Case{2, 0, 0, 100, {10, 10, 10}, {255, 255, 255}}}) {
        SCOPED_TRACE(c.model);
        PackedDib image = PackedDib::Create(1, 1, 24);
        set24(image, 0, 0, c.in);
        EXPECT_TRUE(dib_color_adjust(image, c.model, c.a, c.b, c.c));
        EXPECT_EQ(px24(image, 0, 0), c.out);
    }
}

// Whole 24-bit images take a vectorised conversion: it must give exactly the levels of the
// per-colour one (many exact levels lie on a half, so the arithmetic must be the same too).
TEST(ColourAdjust, HlsOfWholeImagesFollowsThePerColourConversion) {
    struct Amounts {
        double a, b, c;
    };
    constexpr int kSide = 1024; // every 16th colour of the cube, shifted so that all levels occur
    for (const Amounts& m :
         {Amounts{10, 0, 0}, Amounts{-75, 20, -30}, Amounts{200, -40, 25}, Amounts{0, 0, 100}}) {
        SCOPED_TRACE(m.a);
        PackedDib image = PackedDib::Create(kSide, kSide, 24);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const std::uint32_t n = std::uint32_t(y * kSide + x) * 16u + std::uint32_t(x % 16);
                set24(image, x, y, {std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)});
            }
        const PackedDib before = image.Clone();
        ASSERT_TRUE(dib_color_adjust(image, 3, m.a, m.b, m.c));
        int apart = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Rgb in = px24(before, x, y), out = px24(image, x, y);
                const HlsValue v = rgb_to_hls(in.r, in.g, in.b);
                const double l = std::clamp(v.l * (1 + m.b / 100), 0.0, 1.0);
                const double s = std::clamp(m.c < 0 ? v.s * (1 + m.c / 100) : v.s + m.c / 100, 0.0, 1.0);
                const RgbBytes want = hls_to_rgb(v.h + (m.a < 0 ? m.a + 360 : m.a), l, s);
                apart += out != Rgb{want.r, want.g, want.b};
            }
        EXPECT_EQ(apart, 0);
    }
}

TEST(ColourAdjust, ZeroAmountsAndRefusals) {
    PackedDib image = flat24(2, 2, 1, 2, 3);
    const PackedDib before = image.Clone();
    for (int model = 0; model < 4; ++model)
        EXPECT_TRUE(dib_color_adjust(image, model, 0, 0, 0));
    EXPECT_TRUE(same_pixels(image, before));
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_FALSE(dib_color_adjust(grey16, 0, 1, 1, 1));
    // Palette images adjust their colour table.
    PackedDib pal = PackedDib::Create(2, 2, 8);
    EXPECT_TRUE(dib_color_adjust(pal, 0, 5, 0, 0));
    EXPECT_EQ(pal.colorTable()[0].rgbRed, 5);
    EXPECT_EQ(pal.colorTable()[0].rgbGreen, 0);
}

TEST(ColourHms, HighlightsAndShadowsPickTheirBands) {
    PackedDib image = PackedDib::Create(3, 1, 24);
    set24(image, 0, 0, {250, 250, 20});  // sum 520: highlight
    set24(image, 1, 0, {200, 200, 100}); // sum 500: middle
    set24(image, 2, 0, {100, 100, 54});  // sum 254: shadow
    EXPECT_TRUE(dib_hms(image, 10, 0, -20));
    EXPECT_EQ(px24(image, 0, 0), (Rgb{255, 255, 30}));
    EXPECT_EQ(px24(image, 1, 0), (Rgb{200, 200, 100}));
    EXPECT_EQ(px24(image, 2, 0), (Rgb{80, 80, 34}));
    EXPECT_FALSE(dib_hms(image, 0, 0, 0));
}

TEST(ColourChannels, FilterColourClearsOneChannelPerDepth) {
    PackedDib rgb = flat24(2, 2, 10, 20, 30);
    EXPECT_TRUE(dib_filter_color(rgb, 1));
    EXPECT_EQ(px24(rgb, 1, 1), (Rgb{0, 20, 30}));
    PackedDib deep = PackedDib::Create(2, 1, 48);
    auto* s = reinterpret_cast<std::uint16_t*>(deep.row(0));
    for (int i = 0; i < 6; ++i)
        s[i] = std::uint16_t(1000 + i);
    EXPECT_TRUE(dib_filter_color(deep, 1));
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(s[5], 0);
    EXPECT_EQ(s[0], 1000);
    EXPECT_EQ(s[4], 1004);
    PackedDib rgba = PackedDib::Create(1, 1, 32);
    rgba.row(0)[0] = 9;
    EXPECT_TRUE(dib_filter_color(rgba, 3));
    EXPECT_EQ(rgba.row(0)[0], 0);
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_FALSE(dib_filter_color(grey16, 1));
    EXPECT_FALSE(dib_filter_color(rgb, 4));
}

TEST(ColourChannels, ExtractGreenMakesARampImage) {
    PackedDib image = PackedDib::Create(3, 2, 24);
    set24(image, 0, 0, {1, 2, 3});
    set24(image, 2, 1, {4, 200, 6});
    ASSERT_TRUE(dib_extract_color(&image, 2));
    EXPECT_EQ(image.bitCount(), 8);
    EXPECT_EQ(image.header()->biClrUsed, 0u);
    EXPECT_EQ(image.colorTable()[77].rgbGreen, 77);
    EXPECT_EQ(image.colorTable()[77].rgbRed, 0);
    EXPECT_EQ(px8(image, 0, 0), 2);
    EXPECT_EQ(px8(image, 2, 1), 200);
    PackedDib grey16 = PackedDib::Create(2, 2, 16);
    EXPECT_FALSE(dib_extract_color(&grey16, 2));
}

TEST(ColourHsl, RecordAndChannel) {
    HslColor red{255, 0, 0};
    red.ComputeHsl();
    EXPECT_FLOAT_EQ(red.hue, 360);
    EXPECT_FLOAT_EQ(red.saturation, 1);
    EXPECT_FLOAT_EQ(red.lightness, 0.5f);
    HslColor blue{0, 0, 255};
    blue.ComputeHsl();
    EXPECT_FLOAT_EQ(blue.hue, 240);
    // Computed once: later byte changes do not recompute.
    blue.red = 255;
    blue.ComputeHsl();
    EXPECT_FLOAT_EQ(blue.hue, 240);
    EXPECT_EQ(HueToRgbChannel(0, 1, 90), 255);
    EXPECT_EQ(HueToRgbChannel(0, 1, 30), 128);  // 127.5: levels round to nearest (see tests/image)
    EXPECT_EQ(HueToRgbChannel(0, 1, 400), 170); // 40 degrees
    EXPECT_EQ(sizeof(std::uint8_t) * 4, offsetof(HslColor, hue));
}
