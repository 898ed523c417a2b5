#include "view/frame_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameLayout, PlaybackBandHoldsToolbarBackgroundAndCentredSlider) {
    FrameLayoutInput in;
    in.client = QSize(640, 480);
    in.ruler = 20;
    in.slider = 20;
    in.toolbar = QSize(150, 30);
    const FrameLayout out = ComputeFrameLayout(in);
    EXPECT_EQ(out.horizontalRuler, QRect(0, 0, 640, 20));
    EXPECT_EQ(out.verticalRuler, QRect(0, 20, 20, 460));
    ASSERT_TRUE(out.toolbar && out.background && out.slider);
    EXPECT_EQ(*out.toolbar, QRect(20, 450, 150, 30));
    EXPECT_EQ(*out.background, QRect(170, 450, 470, 30));
    EXPECT_EQ(*out.slider, QRect(170, 455, 470, 20));
    EXPECT_EQ(out.band, 30);
    EXPECT_EQ(out.view, QRect(20, 20, 620, 430));
}

TEST(FrameLayout, EdgeCasesOfTheBand) {
    struct Case {
        const char* what;
        QSize client;
        std::optional<QSize> toolbar;
        bool sliderShown;
        int slider;
        std::optional<QRect> expectSlider;
        int band;
    };
    const Case cases[] = {
        // A slider as high as the toolbar takes the band's whole height.
        {"tall slider", {400, 300}, QSize(100, 20), false, 20, QRect(120, 280, 280, 20), 20},
        {"taller slider", {400, 300}, QSize(100, 16), false, 24, QRect(120, 284, 280, 16), 16},
        // A toolbar as high as the window leaves no band at all.
        {"toolbar too high", {400, 30}, QSize(100, 30), false, 20, std::nullopt, 0},
        // SER windows: a band only while the slider is shown.
        {"ser hidden", {400, 300}, std::nullopt, false, 20, std::nullopt, 0},
        {"ser shown", {400, 300}, std::nullopt, true, 20, QRect(20, 280, 380, 20), 20},
        {"ser too small", {400, 20}, std::nullopt, true, 20, std::nullopt, 0},
        // A toolbar wider than the window leaves the slider no width, never a negative one.
        {"narrow", {100, 300}, QSize(150, 30), false, 20, QRect(170, 275, 0, 20), 30},
    };
    for (const Case& c : cases) {
        FrameLayoutInput in;
        in.client = c.client;
        in.toolbar = c.toolbar;
        in.sliderShown = c.sliderShown;
        in.slider = c.slider;
        const FrameLayout out = ComputeFrameLayout(in);
        EXPECT_EQ(out.slider, c.expectSlider) << c.what;
        EXPECT_EQ(out.band, c.band) << c.what;
        EXPECT_EQ(out.view.height(), std::max(0, c.client.height() - 20 - c.band)) << c.what;
    }
}

TEST(FrameLayout, ImageWindowViewFillsRightOfAndBelowTheRulers) {
    FrameLayoutInput in;
    in.client = QSize(300, 200);
    const FrameLayout out = ComputeFrameLayout(in);
    EXPECT_FALSE(out.toolbar || out.background || out.slider);
    EXPECT_EQ(out.view, QRect(20, 20, 280, 180));
}

} // namespace
