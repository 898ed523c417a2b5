#include "platform/camera_source_kind.h"
#include "sdk/capture/jpeg_frame_size.h"
#include "sdk/capture/v4l2_device.h"
#include "sdk/capture/vcore.h"
#include "support/fake_v4l2_device.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <linux/videodev2.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

// A recorded UVC camera: one capture node offering YUYV 640x480 and MJPEG up to 1280x720, and a
// metadata node without capture capability. Frames are uniform YUYV of luma 120.
std::shared_ptr<FakeV4l2Device> RecordedCamera() {
    FakeV4l2Options camera;
    camera.metadataNode = true;
    camera.formats = {{V4L2_PIX_FMT_MJPEG, {{320, 240}, {1280, 720}}},
                      {V4L2_PIX_FMT_YUYV, {{320, 240}, {640, 480}}}};
    camera.buffers = 3;
    camera.brightnessControl = true;
    return std::make_shared<FakeV4l2Device>(camera);
}

TEST(V4l2Test, EnumeratesCaptureNodesOnlyAndChoosesUncompressedFirst) {
    const auto cam = RecordedCamera();
    const auto devices = EnumerateV4l2Devices(*cam);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].path, "/dev/video0");
    EXPECT_EQ(devices[0].card, "Fake UVC Camera");
    const auto format = ChooseV4l2Format(*cam, 10);
    ASSERT_TRUE(format);
    EXPECT_EQ(format->fourcc, V4L2_PIX_FMT_YUYV);
    EXPECT_EQ(format->width, 640);
    EXPECT_EQ(format->height, 480);
}

TEST(V4l2Test, ConvertsYuyvGreyAndJpegAndRejectsDamagedBuffers) {
    CameraFrame out;
    std::vector<std::uint8_t> yuyv(4 * 2 * 2, 128);
    for (std::size_t i = 0; i < yuyv.size(); i += 2)
        yuyv[i] = 200;
    ASSERT_TRUE(ConvertV4l2Buffer({V4L2_PIX_FMT_YUYV, 4, 2}, yuyv.data(), yuyv.size(), out));
    EXPECT_NEAR(out.row(1)[3 * 3 + 1], 200 * 255 / 219 - 16 * 255 / 219, 6) << "studio-range luma expands";
    EXPECT_FALSE(ConvertV4l2Buffer({V4L2_PIX_FMT_YUYV, 4, 2}, yuyv.data(), yuyv.size() - 1, out));
    // An odd width cannot hold whole pixel pairs: the frame is refused, not written past its end.
    EXPECT_FALSE(ConvertV4l2Buffer({V4L2_PIX_FMT_YUYV, 3, 2}, yuyv.data(), yuyv.size(), out));

    // A JPEG written by OpenCV's encoder decodes to its picture; a cut-off one is dropped.
    cv::Mat picture(48, 64, CV_8UC3, cv::Scalar(30, 160, 220));
    std::vector<std::uint8_t> jpeg;
    cv::imencode(".jpg", picture, jpeg);
    ASSERT_TRUE(ConvertV4l2Buffer({V4L2_PIX_FMT_MJPEG, 64, 48}, jpeg.data(), jpeg.size(), out));
    EXPECT_NEAR(out.row(20)[3 * 20 + 2], 220, 6);
    EXPECT_FALSE(ConvertV4l2Buffer({V4L2_PIX_FMT_MJPEG, 64, 48}, jpeg.data(), jpeg.size() / 3, out));
    EXPECT_FALSE(ConvertV4l2Buffer({V4L2_PIX_FMT_MJPEG, 32, 48}, jpeg.data(), jpeg.size(), out))
        << "wrong size";
    EXPECT_FALSE(ConvertV4l2Buffer({V4L2_PIX_FMT_H264, 64, 48}, jpeg.data(), jpeg.size(), out));
}

// The size a JPEG declares is read from its frame header, for the encoder's baseline and
// progressive streams, and a frame claiming a huge size is dropped before any decoding.
TEST(V4l2Test, MjpegFramesAreCheckedAgainstTheirDeclaredSize) {
    cv::Mat picture(37, 53, CV_8UC3, cv::Scalar(10, 90, 200));
    for (const int progressive : {0, 1}) {
        std::vector<std::uint8_t> jpeg;
        cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_PROGRESSIVE, progressive});
        const std::optional<JpegFrameSize> size = ReadJpegFrameSize(jpeg.data(), jpeg.size());
        ASSERT_TRUE(size.has_value()) << progressive;
        EXPECT_EQ(size->width, 53);
        EXPECT_EQ(size->height, 37);
        // Cut inside the header segments: no size, never a read past the end.
        for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(20), std::size_t(150)})
            EXPECT_FALSE(ReadJpegFrameSize(jpeg.data(), std::min(cut, jpeg.size())).has_value()) << cut;
    }
    // SOI, a baseline frame header declaring 60000 x 60000, then nothing to decode.
    const std::vector<std::uint8_t> hostile = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0xEA, 0x60,
                                               0xEA, 0x60, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
    const std::optional<JpegFrameSize> claimed = ReadJpegFrameSize(hostile.data(), hostile.size());
    ASSERT_TRUE(claimed.has_value());
    EXPECT_EQ(claimed->width, 60000);
    CameraFrame out;
    EXPECT_FALSE(ConvertV4l2Buffer({V4L2_PIX_FMT_MJPEG, 640, 480}, hostile.data(), hostile.size(), out));
}

TEST(V4l2Test, ControlsKeepToTheDeviceRange) {
    auto cam = RecordedCamera();
    V4l2Source source(cam, "/dev/video0");
    ASSERT_TRUE(source.Open());
    V4l2ControlRange range;
    ASSERT_TRUE(source.ControlRange(V4L2_CID_BRIGHTNESS, &range));
    EXPECT_EQ(range.def, 128);
    EXPECT_TRUE(source.SetControl(V4L2_CID_BRIGHTNESS, 200));
    int v = 0;
    ASSERT_TRUE(source.GetControl(V4L2_CID_BRIGHTNESS, &v));
    EXPECT_EQ(v, 200);
    EXPECT_FALSE(source.SetControl(V4L2_CID_BRIGHTNESS, 300));
    EXPECT_FALSE(source.SetControl(V4L2_CID_GAIN, 1)) << "a control the camera does not have";
}

TEST(V4l2Test, StreamsThroughTheCaptureLibrary) {
    auto cam = RecordedCamera();
    vcore_set_v4l2_io(cam);
    vcore_init({});
    const auto devices = vcore_enum_device(QStringLiteral("usb#(vid_046d&pid_0825).*\\\\global"));
    ASSERT_EQ(devices.size(), 4u);
    const CameraDeviceInfo& uvc = devices[3];
    EXPECT_EQ(uvc.kind, int(CameraSourceKind::VideoDevice));
    EXPECT_TRUE(uvc.id.contains(QStringLiteral("vid_046d&pid_0825")));
    EXPECT_EQ(vcore_enum_device(QStringLiteral("usb#(vid_1111&pid_2222).*\\\\global")).size(), 3u);

    QObject view;
    HVCORE h = vcore_device(nullptr, &view, uvc);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(vcore_get_interface(h), nullptr) << "no native camera object behind a V4L2 device";
    ASSERT_GE(vcore_start(h, nullptr, 2125, 0, 0, 0, 0), 0);
    QElapsedTimer t;
    t.start();
    while (vcore_frame_count(h) < 3 && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GE(vcore_frame_count(h), 3u);
    int w = 0, hgt = 0;
    ASSERT_TRUE(vcore_video_size(h, &w, &hgt));
    EXPECT_EQ(w, 640);
    std::vector<std::uint8_t> block(40 + 640 * 3 * 480);
    ASSERT_TRUE(vcore_grabber(h, block.data(), nullptr, block.size() - 40, kCaptureRGB24, 0, 0, 0, 0, 0));
    EXPECT_NEAR(block[40 + 100], (120 - 16) * 255 / 219, 4);
    vcore_stop(h);
    vcore_fini();
    vcore_set_v4l2_io(nullptr);
    EXPECT_EQ(cam->streamOnCalls, 1);
}

} // namespace
