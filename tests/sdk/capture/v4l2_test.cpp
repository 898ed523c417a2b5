#include "platform/camera_source_kind.h"
#include "sdk/capture/v4l2_device.h"
#include "sdk/capture/vcore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <linux/videodev2.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>

namespace {

// A recorded UVC camera: one capture node offering YUYV 640x480 and MJPEG up to 1280x720, and a
// metadata node without capture capability. Frames are uniform YUYV of a chosen brightness.
class FakeCamera : public V4l2Io {
public:
    int brightness = 100;
    std::uint8_t luma = 120;
    int streamOnCalls = 0;

    int Open(const std::string& path) override {
        if (path == "/dev/video0")
            return 10;
        if (path == "/dev/video1")
            return 11;
        return -1;
    }
    void Close(int) override {}
    int Ioctl(int fd, unsigned long request, void* arg) override {
        std::lock_guard lock(mutex_);
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* cap = static_cast<v4l2_capability*>(arg);
            std::strcpy(reinterpret_cast<char*>(cap->card), fd == 10 ? "Fake UVC Camera" : "Fake UVC Camera");
            std::strcpy(reinterpret_cast<char*>(cap->bus_info), "usb-0000:00:14.0-1");
            cap->capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            cap->device_caps =
                fd == 10 ? (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING) : V4L2_CAP_META_CAPTURE;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* d = static_cast<v4l2_fmtdesc*>(arg);
            const std::uint32_t formats[] = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV};
            if (d->index >= 2)
                return -1;
            d->pixelformat = formats[d->index];
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* s = static_cast<v4l2_frmsizeenum*>(arg);
            if (s->index >= 2)
                return -1;
            s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            const bool mjpeg = s->pixel_format == V4L2_PIX_FMT_MJPEG;
            s->discrete.width = s->index == 0 ? 320 : (mjpeg ? 1280 : 640);
            s->discrete.height = s->index == 0 ? 240 : (mjpeg ? 720 : 480);
            return 0;
        }
        case VIDIOC_S_FMT: {
            auto* f = static_cast<v4l2_format*>(arg);
            format_ = f->fmt.pix;
            return 0;
        }
        case VIDIOC_REQBUFS: {
            auto* r = static_cast<v4l2_requestbuffers*>(arg);
            if (r->count > 0)
                r->count = 3;
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            b->length = format_.width * format_.height * 2;
            b->m.offset = b->index * 4096;
            return 0;
        }
        case VIDIOC_QBUF:
            queued_.push_back(static_cast<v4l2_buffer*>(arg)->index);
            return 0;
        case VIDIOC_DQBUF: {
            if (queued_.empty())
                return -1;
            auto* b = static_cast<v4l2_buffer*>(arg);
            b->index = queued_.front();
            queued_.erase(queued_.begin());
            std::vector<std::uint8_t>& mem = memory_[b->index];
            for (std::size_t i = 0; i < mem.size(); i += 2) {
                mem[i] = luma;
                mem[i + 1] = 128;
            }
            b->bytesused = std::uint32_t(mem.size());
            return 0;
        }
        case VIDIOC_STREAMON:
            ++streamOnCalls;
            return 0;
        case VIDIOC_STREAMOFF:
            return 0;
        case VIDIOC_QUERYCTRL: {
            auto* q = static_cast<v4l2_queryctrl*>(arg);
            if (q->id != V4L2_CID_BRIGHTNESS)
                return -1;
            q->minimum = 0;
            q->maximum = 255;
            q->step = 1;
            q->default_value = 128;
            return 0;
        }
        case VIDIOC_G_CTRL:
            static_cast<v4l2_control*>(arg)->value = brightness;
            return 0;
        case VIDIOC_S_CTRL:
            brightness = static_cast<v4l2_control*>(arg)->value;
            return 0;
        default:
            return -1;
        }
    }
    void* Map(int, std::size_t length, std::int64_t offset) override {
        std::lock_guard lock(mutex_);
        auto& mem = memory_[std::uint32_t(offset / 4096)];
        mem.assign(length, 0);
        return mem.data();
    }
    void Unmap(void*, std::size_t) override {}
    bool WaitReadable(int, int) override {
        QThread::msleep(5);
        return true;
    }
    std::vector<std::string> DeviceNodes() override { return {"/dev/video0", "/dev/video1"}; }
    std::string UsbIds(const std::string&) override { return "vid_046d&pid_0825"; }

private:
    std::mutex mutex_;
    v4l2_pix_format format_{};
    std::vector<std::uint32_t> queued_;
    std::map<std::uint32_t, std::vector<std::uint8_t>> memory_;
};

TEST(V4l2Test, EnumeratesCaptureNodesOnlyAndChoosesUncompressedFirst) {
    FakeCamera cam;
    const auto devices = EnumerateV4l2Devices(cam);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].path, "/dev/video0");
    EXPECT_EQ(devices[0].card, "Fake UVC Camera");
    const auto format = ChooseV4l2Format(cam, 10);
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

TEST(V4l2Test, ControlsKeepToTheDeviceRange) {
    auto cam = std::make_shared<FakeCamera>();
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
    auto cam = std::make_shared<FakeCamera>();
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
