/*
 * Checks how the camera averages frames into dark and flat corrections, and the fixed sensor
 * effects of vignetting, hot pixels and amplifier glow. A capture is prepared by writing a frame
 * count through its state option, begun by a start call and then advanced by RenderFrame. The same
 * option reads back progress and result in one packed word. Captured data is compared with a twin
 * camera of the same seed, and the sensor effects are checked both as plain functions and in
 * rendered frames.
 */
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_sensor_defects.h"
#include "support/test_images.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using testsupport::MatOf;

// 864x648 12-bit raw frames with the noise of the camera's seed, frame after frame.
void SetUpRaw(SimulatedCamera& cam, unsigned exposureUs) {
    // Auto exposure goes off before the exposure is put, so the chosen time stays in force for a
    // whole capture.
    cam.exposure().PutAutoExposure(0);
    cam.PutResolutionIndex(2);
    cam.PutOption(CameraOption::PixelFormatId, 2);
    cam.exposure().PutExposureTime(exposureUs);
}

// The conversion gives a matrix with its own samples, so the result outlives the temporary frame
// that callers pass in.
cv::Mat AsDouble(const CameraFrame& f) {
    cv::Mat m;
    MatOf(f).convertTo(m, CV_64F);
    return m;
}

// The mean is not subtracted, so a constant offset raises the result as noise does.
double Rms(const cv::Mat& m) {
    return std::sqrt(cv::mean(m.mul(m))[0]);
}

// Works on a copy, so the region keeps its order. The region must be CV_64F and not empty; for an
// even count the upper of the two middle values is returned.
double Median(const cv::Mat& region) {
    std::vector<double> v(region.begin<double>(), region.end<double>());
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The low byte is 0 without data, 1 with data in use and 2 with data switched off. During a
// capture, bits 8 up hold the frames taken and bits 16 up the frames wanted: 3 of 10 reads
// 0x0A0300.
int StateWord(const SimulatedCamera& cam, int option) {
    int word = -1;
    EXPECT_GE(cam.GetOption(option, &word), 0);
    return word;
}

TEST(SimDarkFlat, DarkCaptureAveragesItsFramesWithinTheNoiseAndReportsProgress) {
    constexpr int kFrames = 10;
    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide, 7};
    // The shared seed gives both cameras the same noise in the same order, so the twin must render
    // one frame for each frame of cam.
    SimulatedCamera twin{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide, 7};
    SetUpRaw(cam, 50000);
    SetUpRaw(twin, 50000);
    std::vector<unsigned> events;
    cam.SetEventCallback([&](unsigned code) { events.push_back(code); });

    EXPECT_EQ(StateWord(cam, CameraOption::DarkFieldState), 0) << "no data yet";
    EXPECT_LT(cam.PutOption(CameraOption::DarkFieldState, 1), 0) << "nothing to switch on";
    // With the top byte set to 0xFF the value is a capture length, here 0xFF00000A for ten frames,
    // and not an on or off switch. It is put before the capture starts.
    ASSERT_EQ(cam.PutOption(CameraOption::DarkFieldState, int(0xFF000000u | kFrames)), 0);
    ASSERT_EQ(cam.fieldCorrection().StartDarkFieldCapture(), 0);
    EXPECT_EQ(StateWord(cam, CameraOption::DarkFieldState), kFrames << 16);

    cv::Mat sum;
    for (int i = 1; i <= kFrames; ++i) {
        cam.RenderFrame();
        const cv::Mat frame = AsDouble(*twin.RenderFrame());
        sum = i == 1 ? frame : sum + frame;
        if (i == 3) {
            EXPECT_EQ(StateWord(cam, CameraOption::DarkFieldState), (3 << 8) | (kFrames << 16));
        }
    }
    EXPECT_EQ(events, std::vector<unsigned>(kFrames, CameraEventCode::DarkFieldProgress));
    EXPECT_EQ(StateWord(cam, CameraOption::DarkFieldState), 1) << "data, switched on, no capture";

    QTemporaryDir dir;
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "dark.dfc";
    ASSERT_EQ(cam.fieldCorrection().ExportDarkField(path), 0);
    const auto dark = ReadCorrectionFile(path, CorrectionKind::Dark);
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->frames, kFrames);
    // cv::Mat takes a non-const pointer, hence the cast; the clone then owns its samples apart
    // from the file's data.
    const cv::Mat captured = cv::Mat(648, 864, CV_32F, const_cast<float*>(dark->samples.data())).clone();
    cv::Mat capturedD;
    captured.convertTo(capturedD, CV_64F);
    const cv::Mat average = sum / kFrames;
    EXPECT_LT(cv::norm(capturedD - average, cv::NORM_INF), 1e-3) << "the mean of exactly its frames";

    // Against ten later frames: two means of ten differ by sqrt(2 / 10) of one frame's noise.
    twin.PutOption(CameraOption::PixelFormatId, 2);
    // These are the twin's next ten frames, so their noise is independent of the captured ones.
    cv::Mat later;
    for (int i = 0; i < kFrames; ++i)
        later = i == 0 ? AsDouble(*twin.RenderFrame()) : later + AsDouble(*twin.RenderFrame());
    later /= kFrames;
    const double oneFrameNoise =
        Rms(AsDouble(*twin.RenderFrame()) - AsDouble(*twin.RenderFrame())) / std::sqrt(2.0);
    // sqrt(2 / 10) is about 0.45 of one frame's noise. Had the capture stored one frame instead of
    // the mean, the figure would be sqrt(1 + 1 / 10), about 1.05, far outside the tolerance.
    EXPECT_NEAR(Rms(capturedD - later), oneFrameNoise * std::sqrt(2.0 / kFrames), 0.1 * oneFrameNoise);
    // This catches a constant offset, for which the RMS above leaves some room.
    EXPECT_NEAR(cv::mean(capturedD - later)[0], 0.0, 0.05 * oneFrameNoise);

    ASSERT_EQ(cam.PutOption(CameraOption::DarkFieldState, 0), 0);
    EXPECT_EQ(StateWord(cam, CameraOption::DarkFieldState), 2) << "data kept, switched off";
}

TEST(SimDarkFlat, CaptureEndsUnfinishedWhenTheFrameShapeChanges) {
    SimulatedCamera cam{SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide};
    SetUpRaw(cam, 10000);
    ASSERT_EQ(cam.PutOption(CameraOption::FlatFieldState, int(0xFF000000u | 4)), 0);
    ASSERT_EQ(cam.fieldCorrection().StartFlatFieldCapture(), 0);
    cam.RenderFrame();
    EXPECT_EQ(StateWord(cam, CameraOption::FlatFieldState), (1 << 8) | (4 << 16));
    // The next frame has another shape and cannot be added to the first, so the capture ends and
    // its single frame is not kept as data.
    cam.PutResolutionIndex(1);
    cam.RenderFrame();
    EXPECT_EQ(StateWord(cam, CameraOption::FlatFieldState), 0) << "no data, no capture";
    EXPECT_LT(cam.PutOption(CameraOption::FlatFieldState, int(0xFF000000u | 100)), 0);
    EXPECT_LT(cam.PutOption(CameraOption::FlatFieldState, 7), 0);
}

TEST(SimSensorDefects, GlowHotPixelsAndVignetting) {
    const cv::Size sensor(2592, 1944);
    EXPECT_FLOAT_EQ(SensorLightShare(1296, 972, sensor), 1.0f);
    // Light falls with the squared distance from the centre, by 0.3 at the corners. At the middle
    // of the right edge the share of the squared distance is 0.64, which gives 1 - 0.192 = 0.808.
    EXPECT_NEAR(SensorLightShare(0, 0, sensor), 0.7f, 1e-4);
    EXPECT_NEAR(SensorLightShare(2592, 972, sensor),
                1.0f - 0.3f * 1296.f * 1296.f / (1296.f * 1296.f + 972.f * 972.f), 1e-4);
    EXPECT_GT(SensorDarkFactor(2591, 972, sensor), 500.0f) << "glow beside the amplifier";
    EXPECT_LT(SensorDarkFactor(0, 972, sensor), 1.5f) << "none across the sensor";
    // 256 * 256 / 4096 gives 16 expected hot pixels, so the bounds are loose. The block lies at
    // the left, away from the glow, which would otherwise be counted too.
    int hot = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            hot += SensorDarkFactor(x, y, sensor) > 100.0f;
    EXPECT_GT(hot, 5);
    EXPECT_LT(hot, 40) << "about one pixel in 4096";
}

// The glow stays on the sensor while the sky moves: the per-pixel median of frames taken at five
// stage positions keeps the sensor's own light, which brightens the amplifier's edge more the longer
// the exposure.
TEST(SimSensorDefects, GlowGrowsWithExposure) {
    SimulatedCamera cam{SimulatedCamera::AstronomyModel(), SimSceneKind::StarField};
    cam.PutResolutionIndex(1);
    cam.PutOption(CameraOption::PixelFormatId, 2);
    const auto edgeExcess = [&](unsigned us) {
        cam.exposure().PutExposureTime(us);
        std::vector<cv::Mat> frames;
        for (int p = 0; p < 5; ++p) {
            // The large stage steps put other sky on each pixel, so a star rarely covers the same
            // pixel in several frames.
            cam.SetStagePosition(2900.0 * p, 1700.0 * p);
            frames.push_back(AsDouble(*cam.RenderFrame()));
        }
        const int h = frames[0].rows, w = frames[0].cols;
        // Only the 32 middle rows are filled; the rest stays uninitialised, so both regions
        // measured below must lie within them.
        cv::Mat sensor(h, w, CV_64F);
        for (int y = h / 2 - 16; y < h / 2 + 16; ++y)
            for (int x = 0; x < w; ++x) {
                std::vector<double> v;
                for (const cv::Mat& f : frames)
                    v.push_back(f.at<double>(y, x));
                // Index 2 is the middle of five values, so a star in one or two of the frames does
                // not affect the pixel.
                std::nth_element(v.begin(), v.begin() + 2, v.end());
                sensor.at<double>(y, x) = v[2];
            }
        // Subtracting a patch 592 columns further in removes what both share, such as an even
        // background, and leaves the edge's excess.
        return Median(sensor(cv::Rect(w - 8, h / 2 - 16, 8, 32))) -
               Median(sensor(cv::Rect(w - 600, h / 2 - 16, 8, 32)));
    };
    const double shortGlow = edgeExcess(200000), longGlow = edgeExcess(1000000);
    EXPECT_GT(shortGlow, 200);
    // Glow that grows in proportion to time gives 1000000 / 200000 = 5.
    EXPECT_NEAR(longGlow / shortGlow, 5.0, 1.0);
}

} // namespace
