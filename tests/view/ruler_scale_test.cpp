/*
 * Checks the arithmetic behind rulers, scale bars and automatic grids. A tick step is chosen from
 * zoom and screen density, ticks are laid out from it, and a scale length with a power of ten
 * supplies the calibrated labels. The last test reaches the same scale through the shared live
 * geometry, which it resets before and after because that record outlives the test.
 */
#include "view/ruler_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(RulerTickStepTest, FollowsZoomAndDensity) {
    struct Case {
        int num, den, dpi, step;
    };
    // The step counts image pixels and widens as the zoom shrinks, which keeps ticks apart on
    // screen: at 96 dpi, 1:4 takes 50, drawn 12.5 pixels apart, and 16:1 takes 1, drawn 16 apart.
    // A denser screen also widens it.
    const Case cases[] = {
        {1, 1, 96, 10}, {1, 4, 96, 50},  {16, 1, 96, 1},  {1, 20, 96, 100}, {1, 10, 96, 100},
        {1, 2, 96, 50}, {3, 4, 96, 20},  {2, 1, 96, 10},  {3, 1, 96, 5},    {4, 1, 96, 5},
        {8, 1, 96, 2},  {1, 1, 192, 50}, {1, 1, 144, 20}, {1, 60, 96, 500},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRulerTickStep(c.num, c.den, c.dpi), c.step) << c.num << "/" << c.den << " @" << c.dpi;
}

TEST(RulerTicksTest, PixelRulerLabelsEveryTenthTick) {
    auto ticks = PixelRulerTicks({1, 1}, 0, 301);
    // Steps of 10 from 0 to 300 make 31 ticks; the length 301 is an exclusive end, so 300 still
    // fits.
    ASSERT_EQ(ticks.size(), 31u);
    EXPECT_TRUE(ticks[0].major);
    EXPECT_EQ(ticks[0].label, 0);
    EXPECT_FALSE(ticks[1].major);
    EXPECT_EQ(ticks[1].position, 10);
    EXPECT_TRUE(ticks[10].major);
    EXPECT_EQ(ticks[10].label, 100);
    EXPECT_EQ(ticks[20].label, 200);

    ticks = PixelRulerTicks({1, 4}, 20, 400);
    ASSERT_GE(ticks.size(), 21u);
    EXPECT_EQ(ticks[0].position, 20);
    // The origin shifts every position but no label: MulDiv rounds 12.5 to 13, which puts the tick
    // for pixel 50 at 33.
    EXPECT_EQ(ticks[1].position, 20 + MulDiv(50, 1, 4));
    EXPECT_EQ(ticks[10].label, 500);
    EXPECT_EQ(ticks[20].label, 1000);

    ticks = PixelRulerTicks({16, 1}, 0, 200);
    ASSERT_GE(ticks.size(), 11u);
    EXPECT_EQ(ticks[1].position, 16);
    EXPECT_EQ(ticks[10].label, 10);
}

TEST(RulerTicksTest, ScrolledOriginSkipsNegativeTicks) {
    const auto ticks = PixelRulerTicks({1, 1}, -1005, 100);
    ASSERT_FALSE(ticks.empty());
    // Pixel 1000 would fall at -5 and is dropped, so the first tick need not be a major one.
    EXPECT_EQ(ticks.front().position, 5); // pixel 1010
    EXPECT_EQ(ticks.front().label, 1010);
    EXPECT_FALSE(ticks.front().major);
    for (const RulerTick& t : ticks) {
        EXPECT_GE(t.position, 0);
        EXPECT_LT(t.position, 100);
    }
}

TEST(ChooseScaleLengthTest, Cases) {
    struct Case {
        double upm, ppm;
        int num, den;
        double factor;
        int length, exponent;
    };
    // The bar covers about 180 shown pixels. That length is normalised to a digit and a power of
    // ten, and the digit drops to the nearest of 1, 2 or 5 below it: 7.2 gives 5, 4.5 gives 2, 1.8
    // gives 1.
    const Case cases[] = {
        {1e6, 1e6, 1, 1, 1, 1, 2},   // 180 um -> 1 x 10^2
        {1e6, 1e6, 1, 4, 1, 5, 2},   // 720 um -> 5 x 10^2
        {1e6, 1e6, 4, 1, 1, 2, 1},   // 45 um  -> 2 x 10^1 (4.5 normalised)
        {1e3, 1e6, 1, 1, 1, 1, -1},  // 0.18 mm -> 1 x 10^-1
        {1e6, 2e7, 1, 1, 1, 5, 0},   // 9 um -> 5
        {1e6, 1e6, 1, 1, 20, 20, 2}, // 1.8 x 20 = 36 -> 10 x 3.6 -> 20
        {1e6, 0, 1, 1, 1, 1, 0},     // uncalibrated
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that the exponent is written in every case, the uncalibrated one
        // included.
        int exponent = 99;
        EXPECT_EQ(ChooseScaleLength(c.upm, exponent, c.ppm, c.num, c.den, c.factor), c.length)
            << c.upm << " " << c.ppm << " " << c.num << "/" << c.den;
        EXPECT_EQ(exponent, c.exponent);
    }
}

TEST(RulerTicksTest, MicrometreRulerEveryHundred) {
    int exponent = 0;
    const auto ticks = CalibratedRulerTicks(1e6, 1e6, {1, 1}, 0, 250, exponent);
    EXPECT_EQ(exponent, 2);
    // The scale length is 1 x 10^2 um, or 100 pixels, split into ten ticks; 0 to 240 makes 25, as
    // 250 is outside.
    ASSERT_EQ(ticks.size(), 25u);
    EXPECT_EQ(ticks[1].position, 10);
    EXPECT_TRUE(ticks[10].major);
    EXPECT_EQ(ticks[10].position, 100);
    EXPECT_EQ(RulerLabelText(ticks[10].label, exponent), "100");
    EXPECT_EQ(RulerLabelText(ticks[20].label, exponent), "200");
}

TEST(RulerLabelTest, Texts) {
    struct Case {
        int value, exponent;
        const char* text;
        bool note;
    };
    // In these cases exponents from -3 to 3 are written out, so 7 at -3 reads 0.007. Further out
    // the label is the bare value, and the note for the power of ten goes with the 0 label alone.
    const Case cases[] = {
        {0, -2, "0", false},   {5, -2, "0.05", false},  {10, -2, "0.10", false}, {15, -2, "0.15", false},
        {5, -1, "0.5", false}, {7, -3, "0.007", false}, {1, 2, "100", false},    {3, 3, "3000", false},
        {5, 5, "5", false},    {10, 5, "10", false},    {0, 5, "0", true},       {0, -4, "0", true},
        {0, 3, "0", false},    {5, 0, "5", false},      {5, -5, "5", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RulerLabelText(c.value, c.exponent), c.text) << c.value << "e" << c.exponent;
        EXPECT_EQ(RulerLabelHasExponentNote(c.value, c.exponent), c.note) << c.value << "e" << c.exponent;
    }
}

} // namespace

#include "document/live_geometry.h"

namespace {

TEST(LiveScaleTest, ScaleBarAndAutoGridFollowTheLiveGeometry) {
    ResetLiveGeometry();
    LiveFrameGeometry& g = LiveGeometry();
    g.largestWidth = 2000;
    g.largestHeight = 1000;
    g.videoWidth = 1000; // half-size stream: a shown pixel covers two sensor pixels
    g.videoHeight = 500;
    g.calibration = 2e6; // pixels per metre at the largest size
    int exponent = 0;
    // x: 180 um at 2e6 / (1000/2000) -> 180 x 1e6 / 2e6 x 2 = 180 -> 1 x 10^2
    EXPECT_EQ(GetLiveScaleBarLength(1e6, exponent), 1);
    EXPECT_EQ(exponent, 2);
    EXPECT_DOUBLE_EQ(LiveAxisCalibration(true), 1e6);
    // At 1:4 the same 180 shown pixels cover 720 um, hence 5 x 10^2. The height is halved like the
    // width, so Y has the same calibration.
    g.displayZoom = {1, 4};
    EXPECT_EQ(GetLiveScaleBarLengthY(1e6, exponent), 5);
    EXPECT_EQ(exponent, 2);

    // Uncalibrated: every 10 tick steps (step 10 at 1:1) -> 100, 200, ... pixels.
    auto lines = LiveAutoGridLines(450, {1, 1}, 0, 0, false);
    EXPECT_EQ(lines, (std::vector<int>{100, 200, 300, 400}));
    lines = LiveAutoGridLines(400, {1, 4}, 0, 0, false); // step 50 -> every 500 image px = 125 shown
    EXPECT_EQ(lines, (std::vector<int>{125, 250, 375}));
    // Calibrated: the ruler's major ticks after 0.
    lines = LiveAutoGridLines(350, {1, 1}, 1e6, 1e6, true);
    EXPECT_EQ(lines, (std::vector<int>{100, 200, 300}));
    ResetLiveGeometry();
}

} // namespace
