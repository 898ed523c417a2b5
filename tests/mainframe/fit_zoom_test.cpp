/*
 * Checks which zoom step is chosen for an image in a window, either a fit ratio that keeps it
 * inside the room or a cover ratio that fills the room. The choice for a single side is tested
 * first, with a table and then a sweep over many lengths. ComputeFitZoom follows, which takes
 * margins and caption off the window and combines both sides; Area builds the windows for it. The
 * last test fixes the rounding of MulDiv.
 */
#include "mainframe/fit_zoom.h"

#include <gtest/gtest.h>

namespace {

// One image side against the room for it. For 2000 into 1000, fit 1/2 gives exactly 1000 and cover
// 6/10 gives 1200. With extended set, sides more than ten times too large may use steps below 1/5.
struct LadderCase {
    long long side, available;
    bool extended;
    ZoomRatio fit, cover;
};

TEST(FitZoom, LaddersPickTheDocumentedSteps) {
    const LadderCase cases[] = {
        {2000, 1000, false, {1, 2}, {6, 10}},  // 2000 x 1500 into 1000 x 800: width
        {1500, 800, false, {1, 2}, {6, 10}},   // ... and height
        {1000, 1000, false, {1, 1}, {1, 1}},   // equal sides
        {999, 1000, false, {1, 1}, {1, 1}},    // fits: never enlarged
        {11000, 1000, false, {1, 5}, {1, 5}},  // eleven times too large
        {11000, 1000, true, {1, 10}, {1, 10}}, // ... extended
        {25000, 1000, true, {1, 20}, {1, 20}},
        {10000, 1000, true, {1, 5}, {1, 5}},  // exactly 10x: not beyond it
        {1100, 1000, false, {9, 10}, {1, 1}}, // at 9/10 it would no longer cover
        {1001, 1000, false, {9, 10}, {1, 1}},
        {1500, 1000, false, {2, 3}, {7, 10}}, // 2/3 fits exactly; 7/10 just covers
        {4000, 1000, false, {1, 4}, {3, 10}},
        {3000, 1000, false, {1, 3}, {4, 10}},
    };
    for (const LadderCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.side << " into " << c.available << (c.extended ? " extended" : ""));
        EXPECT_EQ(ChooseFitRatio(c.side, c.available, c.extended), c.fit);
        EXPECT_EQ(ChooseCoverRatio(c.side, c.available, c.extended), c.cover);
    }
}

TEST(FitZoom, RatiosStayUnreduced) {
    const ZoomRatio r = ChooseCoverRatio(2000, 1000, false);
    // The parts are compared one by one, so a reduced 3/5 would fail although its value is the
    // same.
    EXPECT_EQ(r.num, 6);
    EXPECT_EQ(r.den, 10);
}

TEST(FitZoom, CoverRatioAlwaysCoversAndFitRatioAlwaysFits) {
    for (long long w : {97LL, 640LL, 1000LL}) {
        // The sweep runs to six times the room, past the point where the smallest normal step,
        // 1/5, stops fitting.
        for (long long s = 1; s <= 6 * w; s += 7) {
            const ZoomRatio fit = ChooseFitRatio(s, w, false);
            const ZoomRatio cover = ChooseCoverRatio(s, w, false);
            if (s <= 5 * w) { // beyond five times the last step cannot fit
                // Cross-multiplying keeps the comparison in whole numbers, so an exact fit such as
                // 2 * 1500 against 3 * 1000 is not spoilt by rounding.
                EXPECT_LE(fit.num * s, fit.den * w) << s << " " << w;
            }
            if (s > w) {
                // Strictly greater, as a step that lands exactly on the room is not used to cover
                // a larger side. Sides up to w are left out because they stay at 1/1 and may be
                // smaller than the room.
                EXPECT_GT(cover.num * s, cover.den * w) << s << " " << w;
            }
            EXPECT_LE(fit.value(), cover.value());
        }
    }
}

FitZoomArea Area(int w, int h) {
    FitZoomArea a;
    a.clientWidth = w;
    a.clientHeight = h;
    a.maximizedWidth = 1920;
    a.maximizedHeight = 1080;
    a.screenDpi = 96;
    a.captionHeight = 22;
    return a;
}

TEST(FitZoom, ComputeFitZoomUsesMarginsAndTheSmallerRatio) {
    // 1028 x 850 client: 1000 x 800 after the 28 px margin and the 22 px caption.
    EXPECT_EQ(ComputeFitZoom(Area(1028, 850), 2000, 1500, true, false), (ZoomRatio{6, 10}));
    // The fourth argument chooses between cover (true) and fit (false).
    EXPECT_EQ(ComputeFitZoom(Area(1028, 850), 2000, 1500, false, false), (ZoomRatio{1, 2}));
    // Width fits at 1/1 but height needs 1/2: the smaller wins.
    EXPECT_EQ(ComputeFitZoom(Area(1028, 850), 500, 1600, false, false), (ZoomRatio{1, 2}));
}

TEST(FitZoom, UnknownClientSizeFallsBackToMaximisedWindow) {
    // One unknown side discards the whole client size. Had the height of 700 been kept, 650 would
    // remain and an image 1030 high could not stay at 1/1.
    FitZoomArea a = Area(0, 700);
    // 1920 - 28 = 1892 wide, 1080 - 50 = 1030 high.
    EXPECT_EQ(ComputeFitZoom(a, 1892, 1030, false, false), (ZoomRatio{1, 1}));
    EXPECT_EQ(ComputeFitZoom(a, 1893, 1030, false, false), (ZoomRatio{9, 10}));
}

TEST(FitZoom, NoRoomAfterMarginsGivesActualSize) {
    // 28 - 28 leaves no width here, and 50 - 50 no height below, so there is nothing to scale
    // against.
    EXPECT_EQ(ComputeFitZoom(Area(28, 500), 5000, 5000, false, false), (ZoomRatio{1, 1}));
    EXPECT_EQ(ComputeFitZoom(Area(500, 50), 5000, 5000, true, true), (ZoomRatio{1, 1}));
}

TEST(FitZoom, MarginScalesWithDpi) {
    FitZoomArea a = Area(1056, 900);
    a.screenDpi = 192; // margin 56
    // 1056 - 56 leaves 1000, so 1000 fits at 1/1 and one more pixel drops to 9/10. The height of
    // 10 never limits.
    EXPECT_EQ(ComputeFitZoom(a, 1000, 10, false, false), (ZoomRatio{1, 1}));
    EXPECT_EQ(ComputeFitZoom(a, 1001, 10, false, false), (ZoomRatio{9, 10}));
}

TEST(FitZoom, MulDivRoundsLikeTheWindowSystem) {
    EXPECT_EQ(MulDiv(28, 120, 96), 35);
    EXPECT_EQ(MulDiv(1, 3, 2), 2); // 1.5 rounds away from zero
    EXPECT_EQ(MulDiv(-1, 3, 2), -2);
    EXPECT_EQ(MulDiv(1, 100, 3), 33);
    // A zero divisor returns -1 rather than trapping.
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

} // namespace
