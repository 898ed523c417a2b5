/*
 * Checks that the camera's automatic functions measure the rectangle they are given and not the
 * whole picture. The fixture finds a dark and a bright block of the simulated slide; the tests
 * then stream frames, set one of them as the area, run auto exposure or a one-push balance, and
 * measure that block in a later frame. Settings act on frames yet to come, so a fresh frame is
 * awaited between a change and each measurement. The last tests need no stream: they check area
 * limits, the mapping into the frame, and frame timing.
 */
#include "sdk/camera/sim_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int kBlock = 32;

// Channels come in the order blue, green, red as fractions of full scale; the result runs from 0
// to 255.
double Luma(const cv::Vec3d& bgr) {
    return 255.0 * (0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2]);
}

CameraAreaRect BlockAt(int bx, int by) {
    return {bx * kBlock, by * kBlock, (bx + 1) * kBlock, (by + 1) * kBlock};
}

// The right and bottom edges lie outside the area, so their distance to left and top is the size
// as it stands.
cv::Vec3d MeanOf(const CameraFrame& f, const CameraAreaRect& a) {
    return AreaMean(f, cv::Rect(a.left, a.top, a.right - a.left, a.bottom - a.top), 1);
}

// The simulated slide at 864 x 648 (no flips, binning or ROI: frame pixels are area pixels).
class SimAreasTest : public ::testing::Test {
protected:
    // Auto exposure goes off first, so that the exposure stays put while the blocks are compared
    // and in the tests that set it by hand.
    void SetUp() override {
        cam.exposure().PutAutoExposure(0);
        cam.PutResolutionIndex(2);
        const auto frame = cam.RenderFrame();
        // The darkest and the brightest block of the picture.
        double darkest = 1e9, brightest = -1;
        // Only whole blocks count: 648 / 32 gives 20 rows, and the 8 lines left at the bottom are
        // not searched.
        for (int by = 0; by < frame->height / kBlock; ++by)
            for (int bx = 0; bx < frame->width / kBlock; ++bx) {
                const double l = Luma(MeanOf(*frame, BlockAt(bx, by)));
                if (l < darkest)
                    darkest = l, dark = BlockAt(bx, by);
                if (l > brightest)
                    brightest = l, bright = BlockAt(bx, by);
            }
        // Without this contrast the tests that compare the two places would prove nothing. A
        // failure here keeps the test body from running.
        ASSERT_GT(brightest, darkest * 1.5) << "the slide needs light and dark places";
    }
    // Also runs after a failed assertion, so the stream never outlives the test.
    void TearDown() override { cam.Stop(); }

    // Waits for a streamed frame made after every setting so far.
    FramePtr FreshFrame() {
        const FramePtr now = cam.LatestFrame();
        // The next frame may already have been under way when a setting changed, so it is skipped:
        // after frame 7 the wait is for 9 or later. Before the first frame it is for number 2.
        // After 30 seconds the result is null, which callers must check.
        const std::uint64_t after = (now ? now->number : 0) + 2;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (FramePtr f = cam.LatestFrame(); f && f->number >= after)
                return f;
            std::this_thread::sleep_for(10ms);
        }
        return nullptr;
    }

    // Runs auto exposure until the area's luma reaches the target; that luma.
    double ExposeFor(const CameraAreaRect& area) {
        // An EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(cam.areas().PutExposureArea(area), 0);
        double luma = 0;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            const FramePtr f = FreshFrame();
            if (!f)
                break;
            luma = Luma(MeanOf(*f, area));
            // 120 is the exposure target the calling test sets; the two must be changed together.
            // If it is not reached in time, the last luma is returned and the caller's own check
            // fails.
            if (std::abs(luma - 120) < 10)
                break;
        }
        return luma;
    }

    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    CameraAreaRect dark, bright;
};

TEST_F(SimAreasTest, AutoExposureMetersOnlyItsArea) {
    cam.exposure().PutExposureTime(2000);
    cam.exposure().PutExposureTarget(120);
    cam.exposure().PutAutoExposure(1);
    ASSERT_TRUE(cam.Start(nullptr));

    EXPECT_NEAR(ExposeFor(dark), 120, 10);
    unsigned darkUs = 0;
    int darkGain = 0;
    cam.exposure().GetExposureTime(&darkUs);
    cam.exposure().GetGain(&darkGain);
    const FramePtr f = FreshFrame();
    ASSERT_TRUE(f);
    // The bright block is at least 1.5 times as light as the dark one, so with the dark one at 120
    // it should lie near 180 or above. Metering the whole picture would hold it lower.
    EXPECT_GT(Luma(MeanOf(*f, bright)), 160) << "the rest of the picture does not count";

    EXPECT_NEAR(ExposeFor(bright), 120, 10);
    unsigned brightUs = 0;
    int brightGain = 0;
    cam.exposure().GetExposureTime(&brightUs);
    cam.exposure().GetGain(&brightGain);
    // Auto exposure may use time, gain or both, so only their product tells how much it brightened
    // the picture.
    EXPECT_LT(double(brightUs) * brightGain, 0.8 * double(darkUs) * darkGain);
    CameraAreaRect back;
    ASSERT_EQ(cam.areas().GetExposureArea(&back), 0);
    EXPECT_EQ(back, bright) << "the camera reports the area it meters";
}

TEST_F(SimAreasTest, OnePushWhiteBalanceMakesItsAreaNeutral) {
    // Bright places stay below full scale, so that the measurement sees every channel.
    cam.exposure().PutExposureTime(2000);
    const double luma = Luma(MeanOf(*cam.RenderFrame(), bright));
    // Scales the exposure to bring the block to about 150: a luma of 50 at 2000 us gives 6000 us.
    // The lower bound of 1 prevents a division by zero on a black block.
    cam.exposure().PutExposureTime(unsigned(2000 * 150 / std::max(luma, 1.0)));
    ASSERT_TRUE(cam.Start(nullptr));
    int temperatures[2] = {};
    const CameraAreaRect areas[2] = {bright, dark};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(cam.areas().PutWhiteBalanceArea(areas[i]), 0);
        // The one-push must find a frame taken after the area was set.
        ASSERT_TRUE(FreshFrame());
        ASSERT_EQ(cam.balance().WhiteBalanceOnePush(), 0);
        cam.balanceControls().GetWhiteBalance(&temperatures[i], nullptr);
        const FramePtr f = FreshFrame();
        ASSERT_TRUE(f);
        const cv::Vec3d m = MeanOf(*f, areas[i]);
        // Index 2 is red and 0 is blue; equal means give a ratio of 1.
        EXPECT_NEAR(m[2] / m[0], 1.0, 0.08) << "area " << i << ": red against blue";
        if (i == 0) { // the background's light lies well inside the tint's reach
            EXPECT_NEAR(m[1] / m[0], 1.0, 0.08) << "green against blue";
        }
    }
    EXPECT_NE(temperatures[0], temperatures[1]) << "another place of another colour balances differently";
}

TEST_F(SimAreasTest, OnePushBlackBalanceSetsTheBlackLevelFromItsArea) {
    // Deep samples and almost no light: the black level is most of what the camera shows.
    cam.PutOption(CameraOption::BitDepth, 1);
    // Very little light, so that the offset of 200 set next outweighs the picture.
    cam.exposure().PutExposureTime(100);
    cam.balanceControls().PutBlackLevel(200);
    ASSERT_TRUE(cam.Start(nullptr));
    ASSERT_EQ(cam.areas().PutBlackBalanceArea(dark), 0);
    ASSERT_TRUE(FreshFrame());
    ASSERT_EQ(cam.balance().BlackBalanceOnePush(), 0);
    int level = 0;
    cam.balanceControls().GetBlackLevel(&level);
    EXPECT_LT(level, 200);
    const FramePtr f = FreshFrame();
    ASSERT_TRUE(f);
    // Fractions become 12-bit steps, the scale in which the target of 16 is given. One level moves
    // all channels together, so only the lowest one can be expected to sit on it.
    const cv::Vec3d m = MeanOf(*f, dark) * 4095.0;
    EXPECT_NEAR(std::min({m[0], m[1], m[2]}), 16, 6) << "the darkest channel of the area sits at the target";

    // The brightest place needs less offset than the darkest one.
    cam.balanceControls().PutBlackLevel(200);
    ASSERT_EQ(cam.areas().PutBlackBalanceArea(bright), 0);
    ASSERT_TRUE(FreshFrame());
    ASSERT_EQ(cam.balance().BlackBalanceOnePush(), 0);
    int brightLevel = 0;
    cam.balanceControls().GetBlackLevel(&brightLevel);
    // Both runs start from a level of 200, so the two results differ only by the area measured.
    EXPECT_LT(brightLevel, level);
}

TEST_F(SimAreasTest, OnePushChannelGainsMakeAGreyPatchNeutralWithinTwoPercent) {
    cam.exposure().PutExposureTime(2000);
    const double luma = Luma(MeanOf(*cam.RenderFrame(), bright));
    cam.exposure().PutExposureTime(unsigned(2000 * 120 / std::max(luma, 1.0)));
    // Set after the exposure was worked out, so that the cast does not distort that measurement.
    ASSERT_EQ(cam.balanceControls().PutWhiteBalance(3000, 0), 0); // far off: a strong cast to take out
    ASSERT_TRUE(cam.Start(nullptr));
    ASSERT_EQ(cam.areas().PutWhiteBalanceArea(bright), 0);
    ASSERT_TRUE(FreshFrame());
    bool done = false;
    ASSERT_EQ(cam.balance().WhiteBalanceGainOnePush([&] { done = true; }), 0);
    // Read straight after the call, with no waiting: the callback has to run before the one-push
    // returns.
    EXPECT_TRUE(done);
    const FramePtr f = FreshFrame();
    ASSERT_TRUE(f);
    const cv::Vec3d m = MeanOf(*f, bright);
    EXPECT_NEAR(m[2] / m[1], 1.0, 0.02) << "red against green";
    EXPECT_NEAR(m[0] / m[1], 1.0, 0.02) << "blue against green";
}

TEST_F(SimAreasTest, OnePushBlackOffsetsBringEveryChannelToTheTarget) {
    cam.PutOption(CameraOption::BitDepth, 1);
    cam.exposure().PutExposureTime(100);
    cam.balanceControls().PutBlackLevel(200);
    ASSERT_TRUE(cam.Start(nullptr));
    ASSERT_EQ(cam.areas().PutBlackBalanceArea(dark), 0);
    ASSERT_TRUE(FreshFrame());
    // The argument, even as an empty callback, picks the variant that sets an offset for each
    // channel. The call without one sets the single black level.
    ASSERT_EQ(cam.balance().BlackBalanceOnePush(NativeCameraInterface::OnePushDone{}), 0);
    std::uint16_t rgb[3] = {};
    cam.balance().GetBlackBalance(rgb);
    EXPECT_GT(rgb[0], 0);
    const FramePtr f = FreshFrame();
    ASSERT_TRUE(f);
    const cv::Vec3d m = MeanOf(*f, dark) * 4095.0;
    // With an offset of its own each channel must reach 16, not just the darkest one.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(m[c], 16, 6) << "channel " << c;
}

TEST(SimAreasDevice, AreasOutsideThePictureAreRefusedAndANewResolutionForgetsThem) {
    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    ASSERT_EQ(cam.PutResolutionIndex(2), 0); // 864 x 648
    // The first area ends at 900, past the width of 864; the second has equal left and right edges
    // and so no width.
    EXPECT_LT(cam.areas().PutWhiteBalanceArea({800, 0, 900, 100}), 0);
    EXPECT_LT(cam.areas().PutWhiteBalanceArea({100, 100, 100, 200}), 0);
    EXPECT_EQ(cam.areas().PutWhiteBalanceArea({100, 100, 300, 200}), 0);
    CameraAreaRect a;
    cam.areas().GetWhiteBalanceArea(&a);
    EXPECT_EQ(a, (CameraAreaRect{100, 100, 300, 200}));
    // The new size is 1296 x 972. The old rectangle would mean another place there, so it is
    // dropped.
    cam.PutResolutionIndex(1);
    cam.areas().GetWhiteBalanceArea(&a);
    EXPECT_EQ(a, (CameraAreaRect{0, 0, 1296, 972})) << "the whole picture until set again";
}

TEST(SimAreasDevice, AreasFollowRoiBinningFlipsAndRotationIntoTheFrame) {
    SimFrameLayout l;
    l.width = 800;
    l.height = 600;
    l.roi = cv::Rect(100, 50, 400, 300);
    l.binning = 2;
    // The ROI starts at 100, 50 and two pixels become one: (120 - 100) / 2 = 10, (70 - 50) / 2 =
    // 10, and a side of 100 becomes 50.
    EXPECT_EQ(AreaInFrame({120, 70, 220, 170}, l), cv::Rect(10, 10, 50, 50));
    EXPECT_EQ(AreaInFrame({0, 0, 90, 40}, l), cv::Rect()) << "outside the ROI";
    l.hflip = true;
    // The binned frame is 400 / 2 = 200 wide, so the mirrored left edge is 200 - 10 - 50 = 140.
    EXPECT_EQ(AreaInFrame({120, 70, 220, 170}, l), cv::Rect(140, 10, 50, 50));
    l.hflip = false;
    l.rotation = 90;
    // A quarter turn makes the frame 150 wide and 200 high. The old top edge now counts from the
    // right: 150 - 10 - 50 = 90, and the old left edge becomes the top, 10.
    EXPECT_EQ(AreaInFrame({120, 70, 220, 170}, l), cv::Rect(90, 10, 50, 50));
}

TEST(SimAreasDevice, TheFrameMultiplierSumsExposuresIntoOneFrame) {
    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    cam.exposure().PutAutoExposure(0);
    cam.PutResolutionIndex(2);
    cam.exposure().PutExposureTime(40000);
    unsigned n = 0;
    ASSERT_EQ(cam.exposure().GetFrameMultiplier(&n), 0);
    EXPECT_EQ(n, 1u);
    const auto single = cam.CurrentFrameInterval();
    ASSERT_EQ(cam.PutFrameMultiplier(3), 0);
    cam.exposure().GetFrameMultiplier(&n);
    EXPECT_EQ(n, 3u);
    // Three exposures of 40000 us go into one frame, so it takes three times as long and reports
    // 120000 us.
    EXPECT_EQ(cam.CurrentFrameInterval(), 3 * single);
    EXPECT_DOUBLE_EQ(cam.RenderFrame()->exposureUs, 120000);
    EXPECT_LT(cam.PutFrameMultiplier(0), 0);
}

TEST(SimDeepSkyModel, PacesRaw16ByItsLinkAndRaw8ByItsSensor) {
    SimulatedCamera cam{SimulatedCamera::DeepSkyModel(), SimSceneKind::StarField};
    EXPECT_EQ(cam.model().resolutions.front().width, 5472);
    EXPECT_EQ(cam.model().resolutions.front().height, 3648);
    EXPECT_TRUE(cam.model().flags & CameraCaps::Raw16);
    // Short enough that the link or the sensor sets the pace, not the exposure.
    cam.exposure().PutExposureTime(1000);
    ASSERT_EQ(cam.PutOption(CameraOption::PixelFormatId, 4), 0); // RAW16 at 16 bits
    // 5472 x 3648 x 2 bytes over 380 MB/s.
    EXPECT_NEAR(double(cam.CurrentFrameInterval().count()), 105062, 2);
    // At one byte a pixel the link would need about 52531 us, slightly less than the sensor's 1/19
    // s of 52631 us. The slower of the two decides.
    ASSERT_EQ(cam.PutOption(CameraOption::PixelFormatId, 0), 0); // RAW8: the sensor's 19 frames a second
    EXPECT_NEAR(double(cam.CurrentFrameInterval().count()), 52631, 2);
    cam.exposure().PutExposureTime(500000);
    EXPECT_NEAR(double(cam.CurrentFrameInterval().count()), 500000, 2) << "long exposures set the pace";
}

} // namespace
