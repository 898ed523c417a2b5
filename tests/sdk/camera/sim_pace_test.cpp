// The simulated camera's pace and picture options: speed and bandwidth slow the read-out, and
// sharpening, conversion gain, black level and averaged binning change what it delivers.

#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_pace.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

namespace {

// ORs the two capability bits into the stock microscope model, so whatever flags it already has
// stay set. The tests need both: the unmodified model refuses the frame rate and conversion gain
// options.
CameraModel PreciseModel() {
    CameraModel m = SimulatedCamera::MicroscopeModel();
    m.flags |= CameraCaps::PreciseFrameRate | CameraCaps::ConversionGain;
    return m;
}

// Averages the colour channels without luminance weights. cv::mean leaves unused channels at zero,
// so one sum serves both layouts: colour means of 30, 60 and 90 give 180 / 3 = 60, and a grey mean
// of 60 gives 60 / 1.
double MeanGrey(const CameraFrame& f) {
    const int type = f.format == PixelFormat::RGB24 ? CV_8UC3 : CV_8UC1;
    // Wraps the frame's pixels without copying them, which is why the frame's own stride is passed
    // and the const has to be cast away. Nothing here writes through the view.
    const cv::Mat m(f.height, f.width, type, const_cast<std::uint8_t*>(f.pixels.data()), f.stride);
    const cv::Scalar s = cv::mean(m);
    return (s[0] + s[1] + s[2]) / (type == CV_8UC3 ? 3 : 1);
}

// Mean absolute difference between horizontal neighbours: how much fine detail the frame holds.
double Detail(const CameraFrame& f) {
    // Takes three channels for granted, unlike MeanGrey, so it suits RGB24 frames only.
    const cv::Mat m(f.height, f.width, CV_8UC3, const_cast<std::uint8_t*>(f.pixels.data()), f.stride);
    cv::Mat diff;
    // The two views are one column narrower than the frame and shifted by one: columns 10, 14, 11
    // give differences 4 and 3. The channel means are summed, not averaged, so results only mean
    // something relative to each other.
    cv::absdiff(m.colRange(1, m.cols), m.colRange(0, m.cols - 1), diff);
    const cv::Scalar s = cv::mean(diff);
    return s[0] + s[1] + s[2];
}

// Automatic exposure goes off first, so that it cannot replace the time set next.
void Manual(SimulatedCamera& cam, unsigned exposureUs) {
    cam.exposure().PutAutoExposure(0);
    cam.exposure().PutExposureTime(exposureUs);
}

} // namespace

TEST(SimPaceTest, OptionsReadBackAndRefuseWhatTheModelLacks) {
    SimulatedCamera plain(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    SimulatedCamera precise(PreciseModel(), SimSceneKind::MicroscopeSlide);
    int value = 0;
    EXPECT_LT(plain.GetOption(CameraOption::FrameRate, &value), 0) << "no precise frame rate";
    EXPECT_LT(plain.PutOption(CameraOption::ConversionGain, 1), 0) << "no conversion gain";
    // The model has the conversion gain bit, yet that admits only the values 0 and 1.
    EXPECT_LT(precise.PutOption(CameraOption::ConversionGain, 2), 0) << "HDR needs its own bit";
    struct Case {
        int id, put, read;
    };
    // What is written need not be what is read: sharpening goes in with its tag added and comes
    // back as the bare 120, while binning keeps its averaging flag.
    const Case cases[] = {
        {CameraOption::FrameRate, 155, 155},
        {CameraOption::Bandwidth, 40, 40},
        {CameraOption::ConversionGain, 0, 0},
        {CameraOption::Sharpening, 120 + CameraOption::kSharpeningTag, 120},
        {CameraOption::Binning, 2 | CameraOption::kBinningAverage, 2 | CameraOption::kBinningAverage},
        {CameraOption::BlackLevel, 31, 31},
    };
    // All cases run on the same camera, so each setting stays in force for the later ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_GE(precise.PutOption(c.id, c.put), 0);
        ASSERT_GE(precise.GetOption(c.id, &value), 0);
        EXPECT_EQ(value, c.read);
    }
    EXPECT_LT(precise.PutOption(CameraOption::BlackLevel, 32), 0) << "31 is the eight-bit maximum";
    EXPECT_LT(precise.PutOption(CameraOption::FrameRate, 5), 0) << "below the lowest rate";
}

TEST(SimPaceTest, SpeedAndBandwidthSlowTheReadOut) {
    SimulatedCamera cam(PreciseModel(), SimSceneKind::MicroscopeSlide);
    // The exposure is kept short so that the read-out sets the frame interval; a long exposure
    // would hide the scaling checked below.
    Manual(cam, 1000);
    int fastest = 0, slowed = 0;
    cam.GetOption(CameraOption::FrameRateHighest, &fastest);
    const auto full = cam.CurrentFrameInterval();
    cam.PutOption(CameraOption::Bandwidth, 50);
    cam.GetOption(CameraOption::FrameRateHighest, &slowed);
    EXPECT_NEAR(double(slowed), fastest / 2.0, 1.0) << "half the link, half the highest rate";
    EXPECT_NEAR(double(cam.CurrentFrameInterval().count()), 2.0 * full.count(), 2.0);
    // Full bandwidth comes back first, or its factor of two would multiply the one from the speed.
    // Speed 0 is the slowest step and takes kSimMaxSpeed + 1 times the full-speed interval.
    cam.PutOption(CameraOption::Bandwidth, 100);
    ASSERT_GE(cam.readout().PutSpeed(0), 0);
    EXPECT_NEAR(double(cam.CurrentFrameInterval().count()), (kSimMaxSpeed + 1.0) * full.count(), 4.0);
    EXPECT_LT(cam.readout().PutSpeed(kSimMaxSpeed + 1), 0);
}

TEST(SimPaceTest, PictureSettingsChangeTheFrames) {
    SimulatedCamera cam(PreciseModel(), SimSceneKind::MicroscopeSlide);
    Manual(cam, 20000);
    cam.PutResolutionIndex(2);
    // Frames come from a small ring: each is measured and let go at once.
    const auto grey = [&] { return MeanGrey(*cam.RenderFrame()); };
    const double plainDetail = Detail(*cam.RenderFrame());
    const double plainGrey = grey();
    // The tag is added to the strength, so this asks for 300; the tag alone, further down, means
    // strength 0 and takes sharpening out of the later measurements.
    cam.PutOption(CameraOption::Sharpening, 300 + CameraOption::kSharpeningTag);
    EXPECT_GT(Detail(*cam.RenderFrame()), 1.3 * plainDetail) << "unsharp masking adds edge contrast";
    cam.PutOption(CameraOption::Sharpening, CameraOption::kSharpeningTag);

    cam.PutOption(CameraOption::ConversionGain, 0);
    EXPECT_LT(grey(), 0.7 * plainGrey) << "low conversion gain halves the signal";
    cam.PutOption(CameraOption::ConversionGain, 1);

    // Short exposure, so that four added pixels stay below saturation.
    cam.exposure().PutExposureTime(4000);
    // Measured afresh, because plainGrey belongs to the longer exposure. For a level of 20, adding
    // gives about 80 and averaging about 20, and 80 passes the bound of 3 x 20.
    const double unbinned = grey();
    cam.PutOption(CameraOption::Binning, 2);
    const double added = grey();
    cam.PutOption(CameraOption::Binning, 2 | CameraOption::kBinningAverage);
    const double averaged = grey();
    EXPECT_GT(added, 3 * averaged) << "adding sums the four pixels";
    EXPECT_NEAR(averaged, unbinned, 0.15 * unbinned) << "averaging keeps the level";

    cam.PutOption(CameraOption::Binning, 1);
    cam.PutOption(CameraOption::BlackLevel, 0);
    const double noOffset = grey();
    cam.PutOption(CameraOption::BlackLevel, 31);
    EXPECT_GT(grey(), noOffset + 5) << "the black level lifts the picture";

    // Both tone curves lift the shadows, the logarithmic one more.
    cam.PutOption(CameraOption::BlackLevel, 0);
    // The reference for both curves, taken before tone mapping is first touched and with the black
    // level at 0.
    const double linear = grey();
    cam.PutOption(CameraOption::ToneMapping, 1);
    const double polynomial = grey();
    cam.PutOption(CameraOption::ToneMapping, 2);
    const double logarithmic = grey();
    EXPECT_GT(polynomial, linear + 10);
    EXPECT_GT(logarithmic, polynomial);
    EXPECT_LT(cam.PutOption(CameraOption::ToneMapping, 3), 0);
}

TEST(SimPaceTest, RawFormatFollowsTheDepthAndChromeSwitchesToGrey) {
    SimulatedCamera cam(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    std::uint32_t fourcc = 0;
    int bits = 0;
    ASSERT_GE(cam.readout().GetRawFormat(&fourcc, &bits), 0);
    EXPECT_EQ(fourcc, 0x42474752u) << "RGGB";
    EXPECT_EQ(bits, 8);
    cam.PutOption(CameraOption::PixelFormatId, 2);
    cam.readout().GetRawFormat(&fourcc, &bits);
    EXPECT_EQ(bits, 12);
    // Starts at a value that is neither on nor off, so a getter that wrote nothing would fail the
    // check.
    int grey = -1;
    ASSERT_GE(cam.picture().PutChrome(1), 0);
    cam.picture().GetChrome(&grey);
    EXPECT_EQ(grey, 1);
}
