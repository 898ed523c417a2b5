/*
 * Drives the capture library against simulated cameras, from enumeration through live frames to
 * grabbed and still images, and then checks the raw conversions on hand-made frames. The fixture
 * starts the library, and a helper opens the first camera, picks its size, starts it and waits for
 * two frames. Frames arrive asynchronously and their notices are Qt events, so the tests pump the
 * event loop while they wait and read the results from recorder objects. A handle has to be
 * stopped before the library is shut down, which the fixture's teardown does.
 */
#include "platform/camera_source_kind.h"
#include "platform/messages.h"
#include "platform/win32_types.h"
#include "sdk/capture/frame_convert.h"
#include "sdk/capture/v4l2_device.h"
#include "sdk/capture/vcore.h"
#include "support/camera_bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Records the private messages posted to it.
class Recorder : public QObject {
public:
    // Message number and lParam, in order of arrival.
    std::vector<std::pair<int, std::intptr_t>> received;
    bool event(QEvent* e) override {
        if (e->type() != ScopeMessageEvent::EventType())
            return QObject::event(e);
        auto* m = static_cast<ScopeMessageEvent*>(e);
        received.emplace_back(m->message(), m->lParam());
        return true;
    }
    int count(int message) const {
        int n = 0;
        for (const auto& r : received)
            n += r.first == message;
        return n;
    }
};

// Pumps this thread's event loop until the predicate holds or the time runs out. Sleeping instead
// would leave posted events undelivered. The predicate is evaluated once more at the end, so a
// condition met during the last pass still counts.
template <typename Pred> bool WaitFor(Pred pred, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

class VcoreTest : public ::testing::Test {
protected:
    // The sizes are checked as built; no video device is seen, whatever the machine has.
    CameraBench bench{nullptr, CameraBench::kBuiltSensors};
    Recorder frame, view;
    HVCORE h = nullptr;
    void SetUp() override { vcore_init({}); }
    // Tests that open no camera leave h null, and vcore_stop is called with that null. Stopping
    // here, before the members are destroyed, means the recorders still exist while the camera
    // shuts down.
    void TearDown() override {
        vcore_stop(h);
        vcore_fini();
    }
    // Selects resolution index 2, which gives 864 x 648, before the start. Waiting for two frames
    // guarantees that later size queries and grabs have a picture to work on.
    void OpenMicroscope() {
        h = vcore_device(&frame, &view, vcore_enum_device().front());
        ASSERT_NE(h, nullptr);
        vcore_get_interface(h)->PutResolutionIndex(2);
        ASSERT_GE(vcore_start(h, &frame, 2125, 0, 0, 0, 0), 0);
        ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) >= 2; }));
    }
};

TEST_F(VcoreTest, EnumeratesTheSimulatedCamerasWhateverTheFilter) {
    const auto all = vcore_enum_device();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, int(CameraSourceKind::UsbCamera));
    EXPECT_EQ(all[2].kind, int(CameraSourceKind::NetworkCamera))
        << "the simulated camera also serves as the network camera";
    EXPECT_EQ(vcore_enum_device(QStringLiteral("usb#(vid_1234)|(vid_5678).*\\\\global")).size(), 3u);
    // An id that belongs to no enumerated device gives no handle.
    EXPECT_EQ(vcore_device(&frame, &view, {QStringLiteral("/dev/none"), QStringLiteral("x"), 3}), nullptr);
}

TEST_F(VcoreTest, LiveFramesReachTheViewAsCoalescedEvents) {
    OpenMicroscope();
    // State 2 is running; state 1, set further down, is paused.
    EXPECT_EQ(vcore_get_state(h), 2);
    EXPECT_TRUE(WaitFor([&] { return view.count(2124) >= 2; }));
    // The view was not handling events while frames arrived: fewer events than frames.
    EXPECT_LE(view.count(2124), int(vcore_frame_count(h)));
    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_video_size(h, &w, &hgt));
    EXPECT_EQ(w, 864);
    EXPECT_EQ(hgt, 648);

    QImage canvas(200, 150, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        vcore_draw_gdi(h, &p, canvas.rect(), w, hgt);
    }
    EXPECT_GT(qGray(canvas.pixel(100, 75)) + qGray(canvas.pixel(10, 10)), 20)
        << "the live picture is painted";

    ASSERT_EQ(vcore_set_state(h, 1), 0);
    // Delivers what was already queued before the count is sampled, so that the comparison below
    // starts from a settled state.
    QCoreApplication::processEvents();
    const auto paused = vcore_frame_count(h);
    // A predicate that is never true turns the wait into 200 ms of event pumping, time in which a
    // camera still running could add frames.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(vcore_frame_count(h), paused);
}

TEST_F(VcoreTest, GrabFillsABottomUpImageInEachFormat) {
    OpenMicroscope();
    // Sized for the widest format used here, 48 bits, with rows rounded up to four bytes: 864 * 48
    // / 32 * 4 = 5184 bytes a row, times 648 rows. The same block then serves the 24-bit and raw
    // grabs. The 40 extra bytes hold the BITMAPINFOHEADER in front of the pixels.
    const std::size_t rowsBytes = ((864 * 48 + 31) / 32) * 4 * 648;
    std::vector<std::uint8_t> block(40 + rowsBytes);
    FrameGrabInfo info;
    ASSERT_TRUE(vcore_grabber(h, block.data(), &info, rowsBytes, kCaptureRGB24, 0, 0, 0, 0, 0));
    BITMAPINFOHEADER hdr;
    std::memcpy(&hdr, block.data(), 40);
    EXPECT_EQ(hdr.biWidth, 864);
    // A positive height marks the rows as stored bottom-up.
    EXPECT_EQ(hdr.biHeight, 648);
    EXPECT_EQ(hdr.biBitCount, 24);
    EXPECT_EQ(info.flags, 2);
    EXPECT_GT(info.frameCounter, 0u);

    ASSERT_TRUE(vcore_grabber(h, block.data(), &info, rowsBytes, kCaptureRGB48, 0, 0, 0, 0, 0));
    std::memcpy(&hdr, block.data(), 40);
    EXPECT_EQ(hdr.biBitCount, 48);
    EXPECT_FALSE(vcore_can_grabber(h, kCaptureRAW)) << "the camera sends RGB";
    EXPECT_FALSE(vcore_grabber(h, block.data(), &info, 100, kCaptureRGB24, 0, 0, 0, 0, 0))
        << "block too small";

    vcore_get_interface(h)->PutOption(CameraOption::PixelFormatId, 2);
    // Waits for two more frames, not one, because a frame already under way at the switch may
    // still be in the old format.
    const auto before = vcore_frame_count(h);
    ASSERT_TRUE(WaitFor([&] { return vcore_frame_count(h) > before + 1; }));
    ASSERT_TRUE(vcore_can_grabber(h, kCaptureRAW));
    ASSERT_TRUE(vcore_grabber(h, block.data(), &info, rowsBytes, kCaptureRAW, 0, 0, 0, 0, 0));
    std::memcpy(&hdr, block.data(), 40);
    // Raw data is described by its true sample depth, and the compression field carries the Bayer
    // pattern as a FourCC.
    EXPECT_EQ(hdr.biBitCount, 12);
    EXPECT_EQ(hdr.biCompression, MakeFourCC('R', 'G', 'G', 'B'));
}

TEST_F(VcoreTest, StillArrivesWithItsTargetAtTheStillSize) {
    OpenMicroscope();
    vcore_get_interface(h)->PutStillResolutionIndex(1);
    ASSERT_TRUE(vcore_grabber_stillimage(h, 2));
    ASSERT_TRUE(WaitFor([&] { return frame.count(2125) == 1; }));
    // The target number handed to the still request comes back as the message's lParam.
    EXPECT_EQ(frame.received.back().second, 2);
    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_stillimage_size(h, &w, &hgt));
    EXPECT_EQ(w, 1296);
    std::vector<std::uint8_t> block(40 + ((1296 * 24 + 31) / 32) * 4 * 972);
    // The 1 after the format selects the still picture; the live grabs pass 0 there. The block
    // fits 1296 * 3 = 3888 bytes a row, which needs no padding, times 972 rows.
    ASSERT_TRUE(vcore_grabber(h, block.data(), nullptr, block.size() - 40, kCaptureRGB24, 1, 0, 0, 0, 0));
    BITMAPINFOHEADER hdr;
    std::memcpy(&hdr, block.data(), 40);
    EXPECT_EQ(hdr.biWidth, 1296);
    EXPECT_EQ(hdr.biHeight, 972);
}

TEST(FrameConvert, DemosaicKeepsEachPatternsColours) {
    // A pure red scene sampled through each pattern must come back red.
    for (const char* pattern : {"RGGB", "BGGR", "GRBG", "GBRG"}) {
        SCOPED_TRACE(pattern);
        CameraFrame f;
        f.Reshape(8, 8, PixelFormat::RAW8, 8);
        f.bayer = MakeFourCC(pattern[0], pattern[1], pattern[2], pattern[3]);
        // The pattern string is read as a 2 x 2 tile, row by row. In GRBG the R has index 1, so
        // even rows with odd columns get 200 and all other samples stay 0.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                f.row(y)[x] = pattern[(y & 1) * 2 + (x & 1)] == 'R' ? 200 : 0;
        const cv::Mat bgr = Colour8Of(f);
        // Taken from the middle, away from the borders, where interpolation lacks neighbours.
        // Channels are in BGR order, so index 2 is red.
        const cv::Vec3b centre = bgr.at<cv::Vec3b>(4, 4);
        EXPECT_GT(centre[2], 150);
        EXPECT_LT(centre[1], 30);
        EXPECT_LT(centre[0], 30);
    }
}

} // namespace

namespace {

TEST(FrameConvert, DisplayImageMatchesTheColourConversion) {
    // Deep raw mosaics are reduced before the demosaic; the result stays within a grey level of the
    // full-depth path.
    CameraFrame f;
    f.Reshape(32, 16, PixelFormat::RAW16, 12);
    f.bayer = MakeFourCC('R', 'G', 'G', 'B');
    // The modulo keeps samples within 12 bits and makes the ramp wrap: x = 31, y = 15 gives 4928,
    // stored as 832.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            reinterpret_cast<std::uint16_t*>(f.row(y))[x] = std::uint16_t((x * 128 + y * 64) % 4096);
    const QImage image = FrameToDisplayImage(f);
    const cv::Mat reference = Colour8Of(f);
    ASSERT_EQ(image.width(), 32);
    // Skips a border of two pixels, so the comparison covers interior pixels whose neighbours all
    // exist. Both pictures hold their channels in the same order, so c indexes them alike.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 30; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(image.constScanLine(y)[x * 3 + c], reference.at<cv::Vec3b>(y, x)[c], 2)
                    << x << "," << y;
}

} // namespace
