/*
 * Exercises dark-frame correction at three levels: the corrector fed with synthetic frames, the
 * 24-bit BMP files it writes and reads, and the capture library's calls on simulated cameras.
 * Process serves two phases: while a capture runs it takes frames into the average, and afterwards
 * it returns either a new corrected frame or the very pointer it was given when no correction
 * applies. The tests therefore compare frame pointers to tell the two outcomes apart. The random
 * generators have fixed seeds, so a run repeats with the same noise.
 */
#include "platform/camera_source_kind.h"
#include "sdk/capture/dark_field.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/vcore_device.h"
#include "support/camera_bench.h"
#include "support/test_support.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace {

// A 24-bit frame whose every sample is `base` plus noise of +-`noise`.
FramePtr Frame(int w, int h, int base, int noise, std::mt19937& random) {
    auto f = std::make_shared<CameraFrame>();
    f->Reshape(w, h, PixelFormat::RGB24, 8);
    std::uniform_int_distribution<int> jitter(-noise, noise);
    // x counts samples, not pixels, so with base 50 and no noise the first pixel is 50, 51, 52.
    // The x % 7 ramp is the same in each row and frame and cancels when a dark frame made here is
    // subtracted: (100 + 3) - (20 + 3) = 80.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            f->row(y)[x] = std::uint8_t(std::clamp(base + x % 7 + jitter(random), 0, 255));
    return f;
}

// A dark frame averaged from ten noisy frames lies within the noise of their mean; progress counts
// the frames; the correction then subtracts it.
TEST(DarkFieldTest, CaptureAveragesAndCorrectionSubtracts) {
    std::mt19937 random(5);
    DarkFieldCorrector dark;
    EXPECT_FALSE(dark.hasData());
    std::vector<std::pair<int, int>> progress;
    dark.StartCapture(10, [&](int taken, int requested) { progress.emplace_back(taken, requested); });
    for (int i = 0; i < 10; ++i)
        dark.Process(Frame(32, 8, 20, 6, random));
    ASSERT_EQ(progress.size(), 10u);
    EXPECT_EQ(progress[2], std::make_pair(3, 10)) << "shown as \"3 / 10\"";
    EXPECT_TRUE(dark.hasData());
    EXPECT_TRUE(dark.enabled()) << "switched on after the capture";

    const FramePtr flat = Frame(32, 8, 100, 0, random);
    const FramePtr corrected = dark.Process(flat);
    ASSERT_NE(corrected, flat);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32 * 3; ++x)
            EXPECT_NEAR(corrected->row(y)[x], 80, 3) << x << "," << y; // 100 - 20, mean noise of 10 frames
    dark.Enable(false);
    EXPECT_EQ(dark.Process(flat), flat);
    dark.Enable(true);
    // The correction is on again here, so it is the width of 16 against the dark frame's 32 that
    // lets the frame through.
    const FramePtr other = Frame(16, 8, 100, 0, random);
    EXPECT_EQ(dark.Process(other), other) << "a frame of another size passes";
}

// The dark frame goes to a 24-bit .bmp file that ImageMagick reads, and comes back from one it made;
// a picture of another size is refused before decoding.
TEST(DarkFieldTest, BmpFilesOutAndIn) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    std::mt19937 random(7);
    DarkFieldCorrector dark;
    EXPECT_LT(dark.Export(base + "/none.bmp"), 0) << "nothing to export";
    // One noise-free frame makes the dark samples exactly 12 + x % 7, hence the 12 and 18 that
    // identify reports as extremes below.
    dark.StartCapture(1, {});
    dark.Process(Frame(24, 10, 12, 0, random));
    ASSERT_EQ(dark.Export(base + "/dark.bmp"), 0);
    if (testsupport::HaveTool("identify")) {
        QProcess identify;
        identify.start(QStringLiteral("identify"),
                       {QStringLiteral("-format"),
                        QStringLiteral("%m %wx%h %[fx:round(255*minima)] %[fx:round(255*maxima)]"),
                        QString::fromStdString(base + "/dark.bmp")});
        ASSERT_TRUE(identify.waitForFinished());
        EXPECT_EQ(identify.readAllStandardOutput().trimmed(), "BMP3 24x10 12 18");
    }
    // A fresh corrector, so what it holds can only have come from the file.
    DarkFieldCorrector again;
    ASSERT_EQ(again.Import(base + "/dark.bmp", 24, 10), 0);
    EXPECT_EQ(again.Import(base + "/dark.bmp", 32, 10), kDarkFieldSizeMismatch);
    EXPECT_LT(again.Import(base + "/missing.bmp", 24, 10), 0);

    if (!testsupport::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_EQ(
        std::system(
            ("convert -size 16x4 xc:'rgb(30,20,10)' -type TrueColor BMP3:" + base + "/made.bmp").c_str()),
        0);
    DarkFieldCorrector made;
    ASSERT_EQ(made.Import(base + "/made.bmp", 16, 4), 0);
    made.Enable(true);
    const FramePtr out = made.Process(Frame(16, 4, 50, 0, random));
    // Blue-green-red samples: 10, 20 and 30 come off.
    EXPECT_EQ(out->row(0)[0], 50 - 10);
    EXPECT_EQ(out->row(0)[1], 51 - 20);
    EXPECT_EQ(out->row(0)[2], 52 - 30);
    // The size matches, so the palette format is what gets this picture refused.
    ASSERT_EQ(std::system(("convert -size 16x4 xc:gray -type Palette BMP3:" + base + "/palette.bmp").c_str()),
              0);
    EXPECT_LT(made.Import(base + "/palette.bmp", 16, 4), 0) << "only 24-bit pictures";
}

TEST(DarkFieldTest, HeaderCheck) {
    // 14 bytes of file header and 40 of info header, then two rows of 8 * 3 = 24 bytes. 24 is a
    // multiple of four, so the rows need no padding and the whole is 102 bytes.
    std::vector<std::uint8_t> bmp(54 + 8 * 2 * 3, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // BMP numbers are little-endian; shifting puts the low byte first whatever the host's byte
        // order.
        for (int i = 0; i < 4; ++i)
            bmp[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(10, 54);
    put32(14, 40);
    put32(18, 8);
    put32(22, 2);
    bmp[26] = 1;
    bmp[28] = 24;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadBmp24Size(bmp.data(), bmp.size(), &w, &h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 2);
    EXPECT_FALSE(ReadBmp24Size(bmp.data(), bmp.size() - 1, &w, &h)) << "pixels cut short";
    // Two rows of 60000 * 3 bytes would need 360000 bytes, far beyond the 102 present.
    put32(18, 60000);
    EXPECT_FALSE(ReadBmp24Size(bmp.data(), bmp.size(), &w, &h)) << "a huge width the file cannot hold";
}

// Through the capture library: a simulated video device has none at first; an imported frame of the
// video size is taken, another size gives 0x80070057; native cameras keep their own.
TEST(DarkFieldTest, CaptureLibraryCalls) {
    CameraBench bench;
    SetFurtherSimulatedCamerasListed(true);
    HVCORE h = vcore_device(nullptr, nullptr, {QStringLiteral("sim:uvc"), QStringLiteral("UVC"), 3});
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(vcore_has_dfc(h), 0);
    EXPECT_EQ(vcore_is_dfc(h), 0);
    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_video_size(h, &w, &hgt));
    QTemporaryDir dir;
    const std::string right = dir.path().toStdString() + "/right.bmp",
                      wrong = dir.path().toStdString() + "/wrong.bmp";
    {
        DarkFieldCorrector maker;
        std::mt19937 random(1);
        maker.StartCapture(1, {});
        maker.Process(Frame(w, hgt, 5, 0, random));
        ASSERT_EQ(maker.Export(right), 0);
        // A second capture on the same corrector replaces the first dark frame, even though the
        // frame size differs.
        maker.StartCapture(1, {});
        maker.Process(Frame(w / 2, hgt, 5, 0, random));
        ASSERT_EQ(maker.Export(wrong), 0);
    }
    // The wrong size goes first: vcore_has_dfc staying 0 afterwards shows that a refused import
    // leaves nothing behind.
    EXPECT_EQ(vcore_dfc_import(h, wrong), kDarkFieldSizeMismatch);
    EXPECT_EQ(vcore_has_dfc(h), 0);
    EXPECT_EQ(vcore_dfc_import(h, right), 0);
    EXPECT_EQ(vcore_has_dfc(h), 1);
    EXPECT_EQ(vcore_dfc_enable(h, 1), 0);
    EXPECT_EQ(vcore_is_dfc(h), 1);
    // Checks that the request is accepted; the test does not wait for the three frames.
    EXPECT_EQ(vcore_dfc_capture(h, 3), 0);
    vcore_stop(h);
    SetFurtherSimulatedCamerasListed(false);

    HVCORE native =
        vcore_device(nullptr, nullptr, {QStringLiteral("sim:microscope"), QStringLiteral("M"), 1});
    ASSERT_NE(native, nullptr);
    EXPECT_LT(vcore_dfc_capture(native, 3), 0) << "a native camera corrects its own frames";
    vcore_stop(native);
}

} // namespace
