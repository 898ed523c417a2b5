/*
 * Renders frames from the simulated camera under chosen settings and judges them by OpenCV
 * statistics such as means, variances and phase correlation, not by stored pictures. Most tests
 * set options and then call RenderFrame, which returns a frame without Start having been called.
 * The tests of auto exposure, software triggering and dropped frames start the stream instead and
 * poll until a condition or a deadline. The last two tests use the astronomy model, one for its
 * ports, trigger lines and cooler, the other for its star field.
 */
#include "platform/win32_types.h"
#include "sdk/camera/sim_camera.h"
#include "support/test_images.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using testsupport::MatOf;

// Averages channel 0 alone, which is blue in the BGR order the colour conversions here assume.
// That is enough for ratios between frames of one format.
double Mean(const CameraFrame& f) {
    return cv::mean(MatOf(f))[0];
}

// Variance of the Laplacian: high for sharp detail, low when blurred.
double Sharpness(const CameraFrame& f) {
    cv::Mat grey, lap;
    cv::cvtColor(MatOf(f), grey, cv::COLOR_BGR2GRAY);
    // The result is CV_64F because the Laplacian is signed: an 8-bit result would clip the
    // negative responses to zero and distort the variance.
    cv::Laplacian(grey, lap, CV_64F);
    cv::Scalar mean, dev;
    cv::meanStdDev(lap, mean, dev);
    return dev[0] * dev[0];
}

class SimCameraTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so options set in one test do not reach the
    // next.
    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    void SetUp() override {
        // With auto exposure left on, the exposure could move away from the value a test sets, and
        // the brightness ratios below would mean nothing.
        cam.exposure().PutAutoExposure(0);
        cam.PutResolutionIndex(2); // 864x648 keeps the tests quick
    }
};

TEST_F(SimCameraTest, RendersTheSlideNotAConstantPicture) {
    auto f = cam.RenderFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 864);
    EXPECT_EQ(f->height, 648);
    EXPECT_EQ(f->format, PixelFormat::RGB24);
    // A row holds 864 * 3 = 2592 bytes, already a multiple of four, so this holds with or without
    // padding.
    EXPECT_EQ(f->stride % 4, 0u);
    cv::Scalar mean, dev;
    cv::meanStdDev(MatOf(*f), mean, dev);
    EXPECT_GT(mean[1], 30);
    EXPECT_LT(mean[1], 240);
    EXPECT_GT(dev[1], 8) << "cells and background must differ";
}

TEST_F(SimCameraTest, ExposureAndGainScaleTheSignal) {
    cam.exposure().PutExposureTime(5000);
    const double base = Mean(*cam.RenderFrame());
    cam.exposure().PutExposureTime(10000);
    const double doubled = Mean(*cam.RenderFrame());
    // The ratio is 2 only while few samples clip at 255, so the tolerance is a wide 0.25.
    EXPECT_NEAR(doubled / base, 2.0, 0.25);
    // The exposure goes back to the one base was measured at, so the next ratio shows the gain
    // alone.
    cam.exposure().PutExposureTime(5000);
    cam.exposure().PutGain(200);
    EXPECT_NEAR(Mean(*cam.RenderFrame()) / base, 2.0, 0.25);
    // Gain is in percent, so 99 would be less than unity and is refused, as is an exposure of 10
    // us.
    EXPECT_LT(cam.exposure().PutGain(99), 0);
    EXPECT_LT(cam.exposure().PutExposureTime(10), 0);
}

TEST_F(SimCameraTest, GeometryFollowsRoiBinningAndRotation) {
    struct Case {
        // The ROI is given in full-sensor pixels, not in pixels of the chosen resolution. At one
        // third scale 1200x900 becomes 400x300, binning by 2 makes it 200x150, and a quarter turn
        // swaps the sides to 150x200.
        CameraRoi roi;
        int binning;
        int rotation;
        int w, h;
    };
    const Case cases[] = {
        {{}, 1, 0, 864, 648},
        {{}, 2, 0, 432, 324},
        {{300, 300, 1200, 900}, 1, 0, 400, 300},
        {{300, 300, 1200, 900}, 2, 90, 150, 200},
        {{}, 1, 270, 648, 864},
    };
    // The camera keeps its settings from case to case, so each case puts all three. The empty ROI
    // gives the full 864x648 again.
    for (const Case& c : cases) {
        ASSERT_EQ(cam.geometry().PutRoi(c.roi), 0);
        ASSERT_EQ(cam.PutOption(CameraOption::Binning, c.binning), 0);
        ASSERT_EQ(cam.PutOption(CameraOption::Rotation, c.rotation), 0);
        // The announced size must agree with the rendered one, since a caller may rely on
        // CurrentSize before a frame exists.
        const Resolution r = cam.CurrentSize();
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
        auto f = cam.RenderFrame();
        EXPECT_EQ(f->width, c.w);
        EXPECT_EQ(f->height, c.h);
    }
    // 2500 + 200 = 2700 lies past the sensor's 2592 columns (3 * 864).
    EXPECT_LT(cam.geometry().PutRoi({2500, 0, 200, 100}), 0) << "ROI past the sensor's edge";
    EXPECT_LT(cam.PutOption(CameraOption::Rotation, 45), 0);
}

TEST_F(SimCameraTest, RawAndDeepOutputs) {
    ASSERT_EQ(cam.PutOption(CameraOption::PixelFormatId, 0), 0);
    auto raw8 = cam.RenderFrame();
    EXPECT_EQ(raw8->format, PixelFormat::RAW8);
    EXPECT_EQ(raw8->bayer, MakeFourCC('R', 'G', 'G', 'B'));
    ASSERT_EQ(cam.PutOption(CameraOption::PixelFormatId, 2), 0);
    auto raw12 = cam.RenderFrame();
    EXPECT_EQ(raw12->format, PixelFormat::RAW16);
    EXPECT_EQ(raw12->bitDepth, 12);
    double maxVal = 0;
    cv::minMaxLoc(MatOf(*raw12), nullptr, &maxVal);
    // Together the two bounds show that 12-bit samples sit in the low bits of their 16-bit words:
    // none exceeds 4095, as shifted ones would, yet some need more than eight bits.
    EXPECT_LE(maxVal, 4095);
    EXPECT_GT(maxVal, 255);
    ASSERT_EQ(cam.PutOption(CameraOption::PixelFormatId, 8), 0);
    ASSERT_EQ(cam.PutOption(CameraOption::BitDepth, 1), 0);
    EXPECT_EQ(cam.RenderFrame()->format, PixelFormat::RGB48);
    // Grey mode changes the number of channels and leaves the depth set above, so RGB48 turns into
    // MONO16.
    cam.PutGreyMode(1);
    EXPECT_EQ(cam.RenderFrame()->format, PixelFormat::MONO16);
}

// Noise statistics of two frames taken with the same settings: half the variance of their difference
// is each frame's noise. On 12-bit raw samples one electron is 4095 / 15000 * gain / 100 counts.
struct NoisePair {
    double noiseVariance, meanAboveBlack;
};

// Subtracting two frames cancels the still picture and leaves noise, whose variance is twice that
// of one frame. Settings and stage must not change between the two calls. The samples are made
// double first because unsigned subtraction would saturate at zero.
NoisePair TwoRawFrames(SimulatedCamera& cam, double black) {
    cv::Mat a, b;
    MatOf(*cam.RenderFrame()).convertTo(a, CV_64F);
    MatOf(*cam.RenderFrame()).convertTo(b, CV_64F);
    cv::Scalar mean, dev;
    cv::meanStdDev(a - b, mean, dev);
    return {dev[0] * dev[0] / 2, (cv::mean(a)[0] + cv::mean(b)[0]) / 2 - black};
}

TEST_F(SimCameraTest, ReadNoiseAndPhotonNoiseHaveTheSensorsStatistics) {
    ASSERT_EQ(cam.PutOption(CameraOption::PixelFormatId, 2), 0); // 12-bit raw: no colour processing
    // The raised black level keeps the read noise of dark pixels from being cut off at zero, which
    // would shrink the measured variance.
    ASSERT_EQ(cam.balanceControls().PutBlackLevel(255), 0);
    const double black = 255;
    // Per pixel, in counts: variance = k * signal (photon noise) + k^2 * 2.5^2 (read noise), k the
    // counts per electron; averaged over the frame the same holds for the means.
    struct Case {
        unsigned exposureUs;
        int gain;
    };
    for (const Case c : {Case{100, 2000}, Case{300, 1000}, Case{5000, 400}}) {
        cam.exposure().PutExposureTime(c.exposureUs);
        cam.exposure().PutGain(c.gain);
        // At gain 400, k is 0.273 * 4 = 1.092 and read noise adds about 7.5 to the variance. At
        // gain 2000, k is 5.46 and it adds about 186, so the cases weigh the two noise sources
        // differently.
        const double k = 4095.0 / 15000 * c.gain / 100;
        const NoisePair pair = TwoRawFrames(cam, black);
        const double expected = k * pair.meanAboveBlack + k * k * 2.5 * 2.5;
        // A signal near zero would leave the photon term untested, so the mean must stand clearly
        // above black.
        EXPECT_GT(pair.meanAboveBlack, 50);
        EXPECT_NEAR(pair.noiseVariance, expected, 0.06 * expected) << c.exposureUs << " us, gain " << c.gain;
    }
}

TEST_F(SimCameraTest, EveryFormatAndToneSettingRenders) {
    struct Case {
        int pixelFormatId, bitDepth, grey, saturation, gamma, negative;
        PixelFormat format;
    };
    const Case cases[] = {
        {8, 0, 0, 128, 100, 0, PixelFormat::RGB24}, {8, 1, 0, 200, 60, 0, PixelFormat::RGB48},
        {8, 0, 1, 128, 100, 1, PixelFormat::MONO8}, {0, 0, 0, 128, 100, 0, PixelFormat::RAW8},
        {2, 0, 0, 0, 150, 0, PixelFormat::RAW16},
    };
    // The camera carries its settings over from row to row, so each row sets all of them before
    // rendering.
    for (const Case& c : cases) {
        ASSERT_EQ(cam.PutOption(CameraOption::PixelFormatId, c.pixelFormatId), 0);
        ASSERT_EQ(cam.PutOption(CameraOption::BitDepth, c.bitDepth), 0);
        cam.PutGreyMode(c.grey);
        cam.picture().PutSaturation(c.saturation);
        cam.picture().PutGamma(c.gamma);
        cam.picture().PutNegative(c.negative);
        const auto f = cam.RenderFrame();
        EXPECT_EQ(f->format, c.format);
        cv::Scalar mean, dev;
        // reshape(1) folds the colour channels into one, so a single deviation covers the samples
        // of any format.
        cv::meanStdDev(MatOf(*f).reshape(1), mean, dev);
        EXPECT_GT(dev[0], 4) << int(c.format) << ": a picture, not a flat field";
    }
}

TEST_F(SimCameraTest, FocusBlursAndStageMovesTheView) {
    // The reference is taken at the camera's starting focus position, so the test relies on that
    // position giving a sharp picture.
    const double sharp = Sharpness(*cam.RenderFrame());
    cam.PutOption(CameraOption::FocusPosition, cam.InFocusPosition() + 150);
    const double blurred = Sharpness(*cam.RenderFrame());
    EXPECT_LT(blurred, sharp * 0.5);

    // The shift is measured on sharp frames, so the focus goes back first.
    cam.PutOption(CameraOption::FocusPosition, cam.InFocusPosition());
    cam.exposure().PutExposureTime(15000);
    cv::Mat a, b;
    cv::cvtColor(MatOf(*cam.RenderFrame()), a, cv::COLOR_BGR2GRAY);
    cam.SetStagePosition(30, 12); // scene pixels; the sensor sees them magnified by 4/3
    cv::cvtColor(MatOf(*cam.RenderFrame()), b, cv::COLOR_BGR2GRAY);
    // phaseCorrelate takes single-channel floating-point input only.
    a.convertTo(a, CV_32F);
    b.convertTo(b, CV_32F);
    // The view moves one way and the picture the other, so the expected shift is negative: about
    // -13.3 pixels across and -5.3 down.
    const cv::Point2d shift = cv::phaseCorrelate(a, b);
    // Full sensor to this resolution is 1/3; scene to full sensor 4/3: net 4/9 of the stage step.
    EXPECT_NEAR(shift.x, -30.0 * 4 / 9, 1.0);
    EXPECT_NEAR(shift.y, -12.0 * 4 / 9, 1.0);
}

TEST_F(SimCameraTest, AutoExposureReachesItsTarget) {
    cam.exposure().PutExposureTime(500);
    cam.exposure().PutAutoExposure(1);
    cam.exposure().PutExposureTarget(120);
    ASSERT_TRUE(cam.Start(nullptr));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    double mean = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Start was given no callback, so the frames are polled. The pointer may be null until the
        // first one arrives.
        if (FramePtr f = cam.LatestFrame()) {
            cv::Mat grey;
            cv::cvtColor(MatOf(*f), grey, cv::COLOR_BGR2GRAY);
            mean = cv::mean(grey)[0];
            if (std::abs(mean - 120) < 12)
                break;
        }
    }
    cam.Stop();
    // mean still holds the last frame measured, so a timeout reports how far the exposure got.
    EXPECT_NEAR(mean, 120, 12);
}

TEST(SimCameraTriggerTest, SoftwareTriggerDeliversExactlyTheRequestedFrames) {
    CameraModel model = SimulatedCamera::MicroscopeModel();
    // The capability is added to a local copy of the model before the camera is built from it.
    model.flags |= CameraCaps::TriggerSoftware;
    SimulatedCamera cam{model, SimSceneKind::MicroscopeSlide};
    cam.exposure().PutAutoExposure(0);
    cam.PutResolutionIndex(2);
    ASSERT_EQ(cam.PutOption(CameraOption::TriggerMode, 1), 0);
    std::atomic<int> frames{0};
    ASSERT_TRUE(cam.Start([&](const FramePtr&) { ++frames; }));
    // A free-running stream would deliver within this pause, so a count of zero shows that frames
    // wait for the trigger.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(frames, 0);
    ASSERT_EQ(cam.trigger().Trigger(3), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (frames < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop ends at the third frame; this second pause gives a surplus fourth one time to show
    // up.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    cam.Stop();
    EXPECT_EQ(frames, 3);
    EXPECT_LT(cam.PutOption(CameraOption::TriggerMode, 2), 0) << "no external trigger on this model";
}

// The callback keeps each FramePtr, so no buffer returns to the ring and deliveries end at four.
// The source must go on counting drops rather than wait for a free buffer.
TEST_F(SimCameraTest, SlowConsumerDropsFramesWithoutBlockingTheSource) {
    std::vector<FramePtr> held;
    std::mutex m;
    std::atomic<int> delivered{0};
    ASSERT_TRUE(cam.Start([&](const FramePtr& f) {
        std::lock_guard lock(m);
        held.push_back(f); // never lets go: the ring runs dry
        ++delivered;
    }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (cam.droppedFrames() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The stream is stopped before the counts are read, so they no longer move.
    cam.Stop();
    EXPECT_EQ(delivered, 4) << "only the ring's buffers can be out at once";
    EXPECT_GE(cam.droppedFrames(), 3u) << "the source keeps running and drops what it cannot place";
}

TEST(SimCameraDevice, UartEchoesIoLinesKeepValuesCoolerMovesTowardTarget) {
    SimulatedCamera cam{SimulatedCamera::AstronomyModel(), SimSceneKind::StarField};
    const std::uint8_t msg[] = {'p', 'i', 'n', 'g'};
    EXPECT_EQ(cam.ports().WriteUart(msg, 4), 4);
    std::uint8_t back[8] = {};
    EXPECT_EQ(cam.ports().ReadUart(back, 8), 4);
    EXPECT_EQ(std::string(back, back + 4), "ping");
    // The second read returns zero because the first one consumed the four echoed bytes.
    EXPECT_EQ(cam.ports().ReadUart(back, 8), 0);

    int out = -1;
    EXPECT_EQ(cam.trigger().IoControl(1, 4, 7, nullptr), 0) << "even commands set";
    EXPECT_EQ(cam.trigger().IoControl(1, 3, 0, &out), 0) << "the odd command before reads";
    EXPECT_EQ(out, 7);
    EXPECT_LT(cam.trigger().IoControl(5, 3, 0, &out), 0);

    short t0 = 0, t1 = 0;
    ASSERT_EQ(cam.cooling().GetTemperature(&t0), 0);
    EXPECT_NEAR(t0, 250, 5);
    ASSERT_EQ(cam.cooling().PutTargetTemperature(-100), 0);
    ASSERT_EQ(cam.cooling().PutCooler(1), 0);
    // Only the direction of the change is checked, so a short wait is enough; the target of -100
    // need not be reached.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(cam.cooling().GetTemperature(&t1), 0);
    EXPECT_LT(t1, t0);
    EXPECT_LT(cam.cooling().PutTargetTemperature(-600), 0);

    SimulatedCamera micro{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    int on = 0;
    EXPECT_LT(micro.cooling().GetCooler(&on), 0) << "no cooler on the microscope model";
}

TEST(SimCameraDevice, StarFieldHasPointSourcesOnADarkSky) {
    SimulatedCamera cam{SimulatedCamera::AstronomyModel(), SimSceneKind::StarField};
    cam.PutResolutionIndex(1);
    auto f = cam.RenderFrame();
    cv::Mat grey;
    cv::cvtColor(MatOf(*f), grey, cv::COLOR_BGR2GRAY);
    double median = 0;
    {
        // The picture becomes a single row because cv::sort orders each row by itself. The clone
        // leaves grey in its own order.
        cv::Mat sorted = grey.reshape(1, 1).clone();
        cv::sort(sorted, sorted, cv::SORT_ASCENDING);
        median = sorted.at<std::uint8_t>(0, sorted.cols / 2);
    }
    double maxVal = 0;
    cv::minMaxLoc(grey, nullptr, &maxVal);
    // The few star pixels hardly move a median, so it measures the sky, while the maximum finds
    // the stars.
    EXPECT_LT(median, 60);
    EXPECT_GT(maxVal, 200);
}

} // namespace
