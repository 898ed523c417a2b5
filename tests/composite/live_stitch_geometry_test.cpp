// Where the live stitching window looks: following the live frame in both scroll modes, the visible
// canvas part, the read region around it and the read-out against OpenCV's own resize of the same
// canvas region.

#include "composite/live_stitch_geometry.h"
#include "composite/live_stitch_readout.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

constexpr QSize kFrame(1280, 960);
// Four frames each way, the size a new LiveStitcher canvas has for this frame.
constexpr QSize kCanvas(5120, 3840);

// The members mix two units: scroll, client and expected are window pixels, after scaling, while
// frame is the live frame's top-left corner in canvas pixels.
struct FollowCase {
    const char* what;
    QPoint scroll;
    QSize client;
    QPoint frame;
    LiveStitchScale scale;
    StitchScrollMode mode;
    QPoint expected;
};

} // namespace

TEST(LiveStitchGeometry, FollowKeepsTheLiveFrameInView) {
    // At 1/4 the canvas shows 1280 x 960 and the frame 320 x 240.
    const LiveStitchScale quarter{1, 4};
    // At 1/4 a frame at 2560 shows at 640. Centring its 320 pixels in a window of 640 leaves 160
    // on either side, so the scroll is 640 - 160 = 480. In the one-axis case the frame shows at x
    // = 300, left of the scroll of 600, so x becomes 300 - 160 = 140. Its rows 480 to 719 lie
    // within 400 to 879, so y stays. At the far end 960 - 160 = 800 is cut to the scroll range's
    // 1280 - 640 = 640.
    const FollowCase cases[] = {
        {"centred: the frame in the middle of the window",
         {0, 0},
         {640, 480},
         {2560, 1920},
         quarter,
         StitchScrollMode::Centred,
         {640 - 160, 480 - 120}},
        {"passive: a frame inside the window leaves it alone",
         {500, 400},
         {640, 480},
         {2560, 1920},
         quarter,
         StitchScrollMode::Passive,
         {500, 400}},
        {"passive: a frame leaving on the right is centred",
         {0, 0},
         {640, 480},
         {2560, 1920},
         quarter,
         StitchScrollMode::Passive,
         {480, 360}},
        {"passive: only the axis the frame left scrolls",
         {600, 400},
         {640, 480},
         {1200, 1920},
         quarter,
         StitchScrollMode::Passive,
         {140, 400}},
        {"a window wider than the canvas does not scroll",
         {0, 0},
         {1400, 1000},
         {2560, 1920},
         quarter,
         StitchScrollMode::Centred,
         {0, 0}},
        {"a frame larger than the window: the window stays",
         {70, 90},
         {300, 200},
         {2560, 1920},
         quarter,
         StitchScrollMode::Centred,
         {70, 90}},
        {"never beyond the scroll range",
         {0, 0},
         {640, 480},
         {0, 0},
         quarter,
         StitchScrollMode::Centred,
         {0, 0}},
        {"never beyond the far end",
         {0, 0},
         {640, 480},
         {3840, 2880},
         quarter,
         StitchScrollMode::Centred,
         {1280 - 640, 960 - 480}},
        {"at 1:1 the frame centred",
         {0, 0},
         {1600, 1200},
         {2560, 1920},
         {1, 1},
         StitchScrollMode::Centred,
         {2560 - 160, 1920 - 120}},
    };
    for (const FollowCase& c : cases) {
        const StitchFollowInput in{c.scroll, c.client, kCanvas, c.frame, kFrame, c.scale, c.mode};
        EXPECT_EQ(StitchFollowScroll(in), c.expected) << c.what;
    }
}

TEST(LiveStitchGeometry, CentredFollowIsDampedBySixteenPixels) {
    // In centred mode a move of 16 canvas pixels is still ignored and 17 is not, on either axis
    // and in either direction: 1903 is 17 above 1920. Passive mode has no such threshold, so one
    // pixel is enough, but an unmoved frame is never due.
    const struct {
        QPoint frame, last;
        StitchScrollMode mode;
        bool due;
    } cases[] = {
        {{2576, 1920}, {2560, 1920}, StitchScrollMode::Centred, false},
        {{2577, 1920}, {2560, 1920}, StitchScrollMode::Centred, true},
        {{2560, 1903}, {2560, 1920}, StitchScrollMode::Centred, true},
        {{2561, 1920}, {2560, 1920}, StitchScrollMode::Passive, true},
        {{2560, 1920}, {2560, 1920}, StitchScrollMode::Passive, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StitchFollowDue(c.frame, c.last, c.mode), c.due) << c.frame.x() << "," << c.frame.y();
}

TEST(LiveStitchGeometry, VisibleRectAndReadRegion) {
    // The visible part is scroll and client divided by the scale, held inside the canvas: at 1/2 a
    // scroll of 2200 would start at 4400, but a width of 1600 must end at 5120, so it starts at
    // 3520.
    const struct {
        const char* what;
        QPoint scroll;
        QSize client;
        LiveStitchScale scale;
        QRect visible, region;
    } cases[] = {
        {"whole canvas in view",
         {0, 0},
         {1400, 1000},
         {1, 4},
         QRect(0, 0, 5120, 3840),
         QRect(0, 0, 5120, 3840)},
        {"middle at 1/2",
         {1000, 800},
         {800, 600},
         {1, 2},
         QRect(2000, 1600, 1600, 1200),
         QRect(1360, 1120, 2880, 2160)},
        {"clamped at the top-left",
         {0, 0},
         {800, 600},
         {1, 2},
         QRect(0, 0, 1600, 1200),
         QRect(0, 0, 2240, 1680)},
        {"a window past the far end is pulled back",
         {2200, 0},
         {800, 600},
         {1, 2},
         QRect(3520, 0, 1600, 1200),
         QRect(2880, 0, 2240, 1680)},
        {"at 2:1",
         {4000, 3000},
         {800, 600},
         {2, 1},
         QRect(2000, 1500, 400, 300),
         QRect(1360, 1020, 1680, 1260)},
    };
    for (const auto& c : cases) {
        const QRect visible = StitchVisibleRect(c.scroll, c.client, kCanvas, c.scale);
        EXPECT_EQ(visible, c.visible) << c.what;
        // The region is the visible part grown by half a frame, 640 x 480 canvas pixels, on each
        // side and cut at the canvas edges. For the middle case x runs from 2000 - 640 = 1360 over
        // 1600 + 2 * 640 = 2880 pixels.
        const QRect region = StitchReadRegion(visible, kFrame, kCanvas);
        EXPECT_EQ(region, c.region) << c.what;
        EXPECT_TRUE(StitchRegionCovers(region, visible)) << c.what;
    }
    // A scroll of less than half a frame stays inside the region; more leaves it.
    const QRect region = StitchReadRegion(QRect(2000, 1600, 1600, 1200), kFrame, kCanvas);
    EXPECT_TRUE(StitchRegionCovers(region, QRect(2000, 1600, 1600, 1200).translated(600, -400)));
    // The region's last column is 1360 + 2880 - 1 = 4239. A shift of 641 puts the visible part's
    // last column at 4240, one too far.
    EXPECT_FALSE(StitchRegionCovers(region, QRect(2000, 1600, 1600, 1200).translated(641, 0)));
    // An empty region covers nothing, not even a single pixel.
    EXPECT_FALSE(StitchRegionCovers(QRect(), QRect(0, 0, 1, 1)));
}

TEST(LiveStitchGeometry, ShownRectScalesEachEdge) {
    EXPECT_EQ(StitchShownRect(QRect(2560, 1920, 1280, 960), {1, 4}), QRect(640, 480, 320, 240));
    // Edges are scaled, not sizes: left 1.5 gives 2 and right 10 / 2 gives 5, so the width is 3,
    // where scaling 7 by itself would give 4. Rectangles that touch on the canvas therefore still
    // touch when shown.
    EXPECT_EQ(StitchShownRect(QRect(3, 5, 7, 9), {1, 2}), QRect(2, 3, 3, 4)); // halves round away from zero
    EXPECT_EQ(StitchShownRect(QRect(10, 10, 20, 20), {3, 1}), QRect(30, 30, 60, 60));
}

TEST(LiveStitchReadout, MatchesOpenCvsAreaResizeOfTheSameRegion) {
    cv::Mat canvas(900, 1200, CV_8UC3);
    // The fixed seed gives the same canvas on every run. The upper bound is exclusive, so 256 lets
    // the bytes reach 255.
    cv::RNG(7).fill(canvas, cv::RNG::UNIFORM, 0, 256);
    // The empty kernel size makes OpenCV derive it from the sigma of 1.5.
    cv::GaussianBlur(canvas, canvas, cv::Size(0, 0), 1.5);
    const struct {
        cv::Rect region;
        cv::Size destination;
        int interpolation;
    } cases[] = {
        {{100, 50, 800, 600}, {200, 150}, cv::INTER_AREA},   // 1/4
        {{0, 0, 1200, 900}, {517, 388}, cv::INTER_AREA},     // not a whole ratio
        {{300, 200, 100, 80}, {300, 240}, cv::INTER_LINEAR}, // 3:1
    };
    for (const auto& c : cases) {
        cv::Mat expected;
        // The two zero factors make OpenCV work out the scale from the destination size.
        cv::resize(canvas(c.region), expected, c.destination, 0, 0, c.interpolation);
        const cv::Mat shown = ReadCanvasRegion(canvas, c.region, c.destination);
        // Stops here on a wrong size, because cv::norm throws for pictures of different sizes.
        ASSERT_EQ(shown.size(), c.destination);
        // The infinity norm is the largest difference of any channel value, so 0 demands identical
        // pictures.
        EXPECT_EQ(cv::norm(shown, expected, cv::NORM_INF), 0) << c.region;
    }
    // The canvas is 1200 wide, so a region starting at x = 1300 shares no pixel with it and the
    // result is empty, as it is below for a destination without width.
    EXPECT_TRUE(ReadCanvasRegion(canvas, {1300, 0, 10, 10}, {5, 5}).empty()) << "outside the canvas";
    EXPECT_TRUE(ReadCanvasRegion(canvas, {0, 0, 10, 10}, {0, 5}).empty());
    // A region reaching past the canvas is read clipped.
    EXPECT_EQ(cv::norm(ReadCanvasRegion(canvas, {1100, 800, 200, 200}, {100, 100}),
                       canvas(cv::Rect(1100, 800, 100, 100)), cv::NORM_INF),
              0);
}
