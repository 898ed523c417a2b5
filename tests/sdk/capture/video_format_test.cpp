/*
 * Checks which video formats a V4L2 source offers, what happens when one is chosen, and how the
 * library passes the change on. A fake device with fixed formats stands behind the first two
 * tests: the source is opened and its list compared, then it is streamed and switched while frames
 * arrive. The last test goes through the library's handle functions with a simulated device and a
 * view object that receives size messages. It lists the extra simulated cameras before vcore_init
 * and unlists them before vcore_fini.
 */
#include "platform/camera_source_kind.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/v4l2_device.h"
#include "sdk/capture/vcore.h"
#include "sdk/capture/vcore_video_format.h"
#include "support/camera_bench.h"
#include "support/fake_v4l2_device.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <linux/videodev2.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr std::uint32_t kH264 = v4l2_fourcc('H', '2', '6', '4');

// YUYV at two sizes, MJPEG at one, and H.264, which the library cannot show.
std::shared_ptr<FakeV4l2Device> Camera() {
    FakeV4l2Options camera;
    // The order counts: the source is expected to list the formats as given here, with H.264
    // dropped from the middle, and to start with the first, YUYV at 640 x 480.
    camera.formats = {{V4L2_PIX_FMT_YUYV, {{640, 480}, {320, 240}}},
                      {kH264, {{1920, 1080}}},
                      {V4L2_PIX_FMT_MJPEG, {{1280, 720}}}};
    camera.buffers = 3;
    return std::make_shared<FakeV4l2Device>(camera);
}

// Runs the Qt event loop in slices of at most 10 ms until the condition holds or 30 seconds have
// passed. The condition is asked once more at the end, so that one met in the last slice still
// counts.
bool WaitFrames(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(VideoFormatTest, AV4l2DeviceOffersEveryShownFormatAtEachSize) {
    V4l2Source source(Camera(), "/dev/video0");
    ASSERT_TRUE(source.Open());
    const std::vector<VideoFormatChoice> expected{
        {V4L2_PIX_FMT_YUYV, 640, 480}, {V4L2_PIX_FMT_YUYV, 320, 240}, {V4L2_PIX_FMT_MJPEG, 1280, 720}};
    EXPECT_EQ(source.Formats(), expected);
    EXPECT_EQ(source.Current(), (VideoFormatChoice{V4L2_PIX_FMT_YUYV, 640, 480}));
    EXPECT_FALSE(source.Choose({kH264, 1920, 1080})) << "frames the library cannot convert";
    EXPECT_EQ(source.Current(), (VideoFormatChoice{V4L2_PIX_FMT_YUYV, 640, 480}));
    EXPECT_EQ(FourccText(V4L2_PIX_FMT_MJPEG), QStringLiteral("MJPG"));
}

TEST(VideoFormatTest, ASwitchWhileStreamingRestartsTheStreamAtTheNewSize) {
    auto camera = Camera();
    V4l2Source source(camera, "/dev/video0");
    ASSERT_TRUE(source.Open());
    std::atomic<int> width{0};
    std::atomic<int> frames{0};
    ASSERT_TRUE(source.Start([&](const FramePtr& f) {
        // The width is stored before the count goes up, so a waiter that sees two frames also sees
        // the width of a delivered frame.
        width = f->width;
        ++frames;
    }));
    ASSERT_TRUE(WaitFrames([&] { return frames >= 2; }));
    EXPECT_EQ(width, 640);
    ASSERT_TRUE(source.Choose({V4L2_PIX_FMT_YUYV, 320, 240}));
    // One call comes from Start and the second from the restart inside Choose.
    EXPECT_EQ(camera->streamOnCalls, 2);
    frames = 0;
    ASSERT_TRUE(WaitFrames([&] { return frames >= 2; }));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(source.VideoSize().width, 320);
    source.Stop();
}

// Notes the width of the size messages it is sent.
class SizeWatch final : public QObject {
public:
    int width = 0;
    bool event(QEvent* e) override {
        if (e->type() == ScopeMessageEvent::EventType()) {
            const auto* m = static_cast<ScopeMessageEvent*>(e);
            if (m->message() == msg::MSG_LIVE_SIZE_CHANGED)
                width = int(m->wParam());
        }
        return QObject::event(e);
    }
};

TEST(VideoFormatTest, TheLibraryTellsTheViewTheNewSizeOfASimulatedVideoDevice) {
    CameraBench bench;
    SetFurtherSimulatedCamerasListed(true);
    vcore_init({});
    SizeWatch view;
    HVCORE h =
        vcore_device(nullptr, &view,
                     {QStringLiteral("sim:uvc"), QStringLiteral("uvc"), int(CameraSourceKind::VideoDevice)});
    ASSERT_NE(h, nullptr);
    const std::vector<VideoFormatChoice> formats = vcore_get_video_formats(h);
    ASSERT_GE(formats.size(), 2u);
    EXPECT_EQ(vcore_get_video_format(h), formats[0]);
    EXPECT_EQ(vcore_set_video_format(h, formats[1]), 0);
    EXPECT_EQ(vcore_get_video_format(h), formats[1]);
    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_video_size(h, &w, &hgt));
    EXPECT_EQ(w, formats[1].width);
    // The size message is queued for the view; without this call view.width would still be 0.
    QCoreApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.width, formats[1].width);
    EXPECT_LT(vcore_set_video_format(h, {formats[1].fourcc, 17, 17}), 0) << "a size it does not offer";
    vcore_stop(h);
    // A native camera switches its resolutions elsewhere.
    HVCORE native =
        vcore_device(nullptr, nullptr, {QStringLiteral("sim:microscope"), QStringLiteral("m"), 1});
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(vcore_get_video_formats(native).empty());
    EXPECT_LT(vcore_set_video_format(native, formats[0]), 0);
    vcore_stop(native);
    SetFurtherSimulatedCamerasListed(false);
    vcore_fini();
}

} // namespace
