/*
 * Checks the view's arithmetic with plain numbers, without a window. The cases run from integer
 * scaling and the zoom limits and ladders to placing the picture, turning client points into image
 * points and back, and trimming selections. Fitting and scrolling come last. Many expectations sit
 * on an edge, such as a half, a limit or an empty size, so a changed rounding or comparison shows
 * up here.
 */
#include "view/view_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(MulDivTest, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(MulDiv(10, 3, 1), 30);
    EXPECT_EQ(MulDiv(10, 1, 3), 3);
    // 5 / 2 is 2.5 and becomes 3; the negative case below mirrors it as -3, not -2.
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(20, 144, 96), 30);
    EXPECT_EQ(MulDiv(20, 120, 96), 25);
    // -1 marks failure, for a zero divisor as for a result too large for an int. A true result of
    // -1 looks the same.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(2000000000, 2000000000, 1), -1) << "overflow";
}

TEST(ZoomTest, ClampsToFiveAndSixteenHundredPercent) {
    // 1/25 is 4 percent and rises to 1/20. 3/60 is exactly 5 percent and comes back unreduced,
    // while a zero ratio becomes 1/1.
    EXPECT_EQ(ClampZoom({1, 25}), (ZoomRatio{1, 20}));
    EXPECT_EQ(ClampZoom({17, 1}), (ZoomRatio{16, 1}));
    EXPECT_EQ(ClampZoom({3, 60}), (ZoomRatio{3, 60}));
    EXPECT_EQ(ClampZoom({0, 5}), (ZoomRatio{1, 1}));
}

TEST(ZoomTest, StillLadderSteps) {
    struct Case {
        ZoomRatio from;
        bool in;
        std::optional<ZoomRatio> to;
    };
    // A start between two steps goes to the nearest step in the asked direction: 125/100 goes up
    // to 3/2 or down to 1/1, and 2/4 goes down to 4/10. At either end there is no step.
    const Case cases[] = {
        {{8, 1}, true, ZoomRatio{10, 1}},    {{10, 1}, false, ZoomRatio{8, 1}},
        {{16, 1}, true, std::nullopt},       {{1, 20}, false, std::nullopt},
        {{125, 100}, true, ZoomRatio{3, 2}}, {{125, 100}, false, ZoomRatio{1, 1}},
        {{1, 1}, true, ZoomRatio{3, 2}},     {{2, 4}, false, ZoomRatio{4, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.num << "/" << c.from.den << (c.in ? " in" : " out"));
        EXPECT_EQ(StillZoomStep(c.from, c.in), c.to);
    }
}

TEST(ZoomTest, LiveLadderSteps) {
    EXPECT_EQ(LiveZoomStep(100, true), 150);
    EXPECT_EQ(LiveZoomStep(100, false), 90);
    EXPECT_EQ(LiveZoomStep(400, true), std::nullopt);
    EXPECT_EQ(LiveZoomStep(10, false), std::nullopt);
    EXPECT_EQ(LiveZoomStep(34, false), 33);
}

TEST(GeometryTest, ImageRectangleCentresSmallPicturesOnly) {
    // The spare room is halved: (300 - 100) / 2 = 100 and (200 - 50) / 2 = 75. At four times the
    // size nothing is spare, so the corner is 0, 0.
    EXPECT_EQ(ImageRectFor(ZoomedSize({100, 50}, {1, 1}), {300, 200}), QRect(100, 75, 100, 50));
    EXPECT_EQ(ImageRectFor(ZoomedSize({100, 50}, {4, 1}), {300, 200}), QRect(0, 0, 400, 200));
    EXPECT_TRUE(ImageRectFor({0, 0}, {300, 200}).isNull());
}

TEST(GeometryTest, ClientToImageUsesTheZoom) {
    const QRect rect(0, 0, 10000, 10000);
    EXPECT_EQ(ClientToImage({10, 0}, {0, 0}, rect, {1, 3}).x(), 30);
    EXPECT_EQ(ClientToImage({10, 0}, {0, 0}, rect, {3, 1}).x(), 3);
    // Scroll is added and the picture's corner taken off: 10 + 5 - 2 = 13 and 20 + 7 - 3 = 24.
    EXPECT_EQ(ClientToImage({10, 20}, {5, 7}, QRect(2, 3, 50, 50), {1, 1}), QPoint(13, 24));
    EXPECT_TRUE(InsideImage({0, 0}, {5, 5}));
    EXPECT_FALSE(InsideImage({5, 0}, {5, 5}));
}

TEST(GeometryTest, SelectionSidesRoundAtHalfPixels) {
    const QRect rect(7, 0, 1000, 1000);
    // QRect's right() is one less than the edge, hence the + 1. The side is rounded before
    // zooming: 99.4 gives 99 * 2 + 7 = 205, and 99.5 gives 207.
    EXPECT_EQ(SelectionToDoc(QRectF(QPointF(0, 0), QPointF(99.4, 10)), rect, {2, 1}).right() + 1, 99 * 2 + 7);
    EXPECT_EQ(SelectionToDoc(QRectF(QPointF(0, 0), QPointF(99.5, 10)), rect, {2, 1}).right() + 1,
              100 * 2 + 7);
}

TEST(GeometryTest, ClampSelectionDropsAnInvertedRectangle) {
    QRectF inverted(QPointF(10, 10), QPointF(5, 40));
    EXPECT_FALSE(ClampSelection(inverted, {100, 100}));
    QRectF over(QPointF(-5, 10), QPointF(150, 40));
    EXPECT_TRUE(ClampSelection(over, {100, 100}));
    EXPECT_EQ(over, QRectF(QPointF(0, 10), QPointF(100, 40)));
    QRectF any(QPointF(1, 1), QPointF(2, 2));
    EXPECT_FALSE(ClampSelection(any, {0, 0}));
}

TEST(GeometryTest, DragRectangleIsNormalisedAndClipped) {
    EXPECT_EQ(NormaliseDragRect({50, 60}, {10, 20}, QRect(0, 0, 100, 100)), QRect(10, 20, 40, 40));
    EXPECT_EQ(NormaliseDragRect({-10, -10}, {500, 20}, QRect(0, 0, 100, 100)), QRect(0, 0, 100, 20));
    EXPECT_TRUE(NormaliseDragRect({200, 200}, {300, 300}, QRect(0, 0, 100, 100)).isEmpty());
}

TEST(GeometryTest, FitZoomOfALargeImage) {
    EXPECT_EQ(FitZoomPercent(FitMode::Window, {4000, 3000}, {1000, 600}, false, false, 17, 17), 20);
    // At 25 percent the height is 750, more than 600, so a 17-pixel bar takes some width: 983 /
    // 4000 gives 24. The 2000-high picture below needs 500 and no bar, so it keeps 25.
    EXPECT_EQ(FitZoomPercent(FitMode::Width, {4000, 3000}, {1000, 600}, false, false, 17, 17),
              int((1000.0f - 17) / 4000.0f * 100.0f));
    EXPECT_EQ(FitZoomPercent(FitMode::Width, {4000, 2000}, {1000, 600}, false, false, 17, 17), 25);
    EXPECT_EQ(FitZoomPercent(FitMode::Window, {4000, 3000}, {983, 583}, true, true, 17, 17), 20)
        << "bars shown now do not count";
    EXPECT_EQ(FitZoomPercent(FitMode::Window, {0, 3000}, {1000, 600}, false, false, 17, 17), 0);
}

TEST(GeometryTest, ScrollKeepsTheCentreInTheMiddle) {
    // The centre lies at 500 * 2 = 1000, less half the 400-pixel view: 800. Results below zero
    // become 0.
    EXPECT_EQ(ScrollToKeepCentre(500, {2, 1}, 400, 2000), 800);
    EXPECT_EQ(ScrollToKeepCentre(50, {2, 1}, 400, 2000), 0);
    EXPECT_EQ(ScrollToKeepCentre(500, {1, 1}, 1200, 1000), 0);
}

} // namespace
