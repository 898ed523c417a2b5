/*
 * Finds V4L2 cameras, picks a format and streams frames from them as 24-bit blue-green-red
 * pictures. A source opens its node, settles a format, and on start maps the driver's buffers,
 * queues them and runs a thread that converts each filled buffer into a ring frame for the
 * callback. Starting needs an open device, and stopping joins the thread before the buffers go,
 * because the thread reads them. Device calls pass through V4l2Io, whose system implementation
 * sits on libv4l2. The control calls use the same descriptor and do not depend on streaming.
 */
#include "sdk/capture/v4l2_device.h"

#include "sdk/capture/jpeg_frame_size.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libv4l2.h>
#include <linux/videodev2.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <poll.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>

namespace {

class SystemIo : public V4l2Io {
public:
    int Open(const std::string& path) override {
        // Non-blocking, so that a dequeue with no frame ready fails at once instead of holding the
        // stream thread, which has to look at its stop flag regularly.
        return v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    void Close(int fd) override { v4l2_close(fd); }
    int Ioctl(int fd, unsigned long request, void* arg) override {
        int r;
        do {
            // A signal can interrupt the call before it has done anything; only that failure is
            // retried, others go back to the caller.
            r = v4l2_ioctl(fd, request, arg);
        } while (r == -1 && errno == EINTR);
        return r;
    }
    void* Map(int fd, std::size_t length, std::int64_t offset) override {
        void* p = v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
        // mmap reports failure as MAP_FAILED, which is not null; callers test for null.
        return p == MAP_FAILED ? nullptr : p;
    }
    void Unmap(void* address, std::size_t length) override { v4l2_munmap(address, length); }
    bool WaitReadable(int fd, int timeoutMs) override {
        pollfd p{fd, POLLIN, 0};
        // poll also returns a positive count for error or hang-up alone, so the POLLIN bit
        // decides.
        return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
    }
    std::vector<std::string> DeviceNodes() override {
        std::vector<std::string> nodes;
        const QDir dev(QStringLiteral("/dev"));
        // Qt lists device nodes only under the System filter.
        for (const QString& name : dev.entryList({QStringLiteral("video*")}, QDir::System, QDir::Name))
            nodes.push_back(dev.filePath(name).toStdString());
        return nodes;
    }
    std::string UsbIds(const std::string& path) override {
        // The node's device is a USB interface; its parent, the USB device, holds the ids.
        const QString node = QFileInfo(QString::fromStdString(path)).fileName();
        const QString base = QStringLiteral("/sys/class/video4linux/%1/device/../").arg(node);
        auto read = [&](const char* name) {
            QFile f(base + QLatin1String(name));
            return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed().toLower()
                                               : QString();
        };
        const QString vid = read("idVendor"), pid = read("idProduct");
        if (vid.isEmpty() || pid.isEmpty())
            return {};
        // Ids 1234 and ABCD give "vid_1234&pid_abcd"; the reader above has already trimmed the
        // newline and lowered the case.
        return QStringLiteral("vid_%1&pid_%2").arg(vid, pid).toStdString();
    }
};

// The driver's text fields have a fixed size, so the length is bounded by the capacity in case no
// terminator is found.
std::string CString(const std::uint8_t* text, std::size_t capacity) {
    return std::string(reinterpret_cast<const char*>(text),
                       strnlen(reinterpret_cast<const char*>(text), capacity));
}

// Both the order of preference and the list of formats that count as convertible: an entry added
// here needs its case in ConvertV4l2Buffer, or its frames are all dropped.
constexpr std::uint32_t kPreferred[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_RGB24,
                                        V4L2_PIX_FMT_GREY, V4L2_PIX_FMT_MJPEG};

} // namespace

std::shared_ptr<V4l2Io> SystemV4l2Io() {
    return std::make_shared<SystemIo>();
}

std::vector<V4l2DeviceInfo> EnumerateV4l2Devices(V4l2Io& io) {
    std::vector<V4l2DeviceInfo> devices;
    for (const std::string& path : io.DeviceNodes()) {
        const int fd = io.Open(path);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        if (io.Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            // device_caps describes this node alone, while capabilities covers the whole physical
            // device; without the distinction a metadata node would pass as a camera.
            const std::uint32_t caps =
                (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            // Metadata nodes of the same camera have no capture capability: one entry per camera.
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
                devices.push_back(
                    {path, CString(cap.card, sizeof cap.card), CString(cap.bus_info, sizeof cap.bus_info)});
        }
        io.Close(fd);
    }
    return devices;
}

// Preference goes before size: a camera with YUYV up to 640x480 and MJPEG up to 1920x1080 gets
// YUYV at 640x480. A format for which no usable size is listed is passed over for the next one,
// and nothing is returned when none is left.
std::optional<V4l2Format> ChooseV4l2Format(V4l2Io& io, int fd) {
    std::vector<std::uint32_t> offered;
    for (std::uint32_t i = 0; i < 64; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (io.Ioctl(fd, VIDIOC_ENUM_FMT, &desc) != 0)
            break;
        // Emulated formats are ones libv4l2 produces by converting another; leaving them out keeps
        // the choice to what the device delivers itself.
        if (!(desc.flags & V4L2_FMT_FLAG_EMULATED))
            offered.push_back(desc.pixelformat);
    }
    for (std::uint32_t fourcc : kPreferred) {
        if (std::find(offered.begin(), offered.end(), fourcc) == offered.end())
            continue;
        V4l2Format best{fourcc, 0, 0};
        // The areas are compared in 64 bits so that large sizes cannot overflow; of equal areas
        // the first listed stays.
        for (const V4l2FrameSize& size : V4l2FrameSizes(io, fd, fourcc))
            if (std::int64_t(size.width) * size.height > std::int64_t(best.width) * best.height)
                best = {fourcc, size.width, size.height};
        if (best.width > 0)
            return best;
    }
    return std::nullopt;
}

bool ConvertV4l2Buffer(const V4l2Format& f, const std::uint8_t* data, std::size_t bytes, CameraFrame& out) {
    if (!data || f.width <= 0 || f.height <= 0)
        return false;
    const std::size_t pixels = std::size_t(f.width) * std::size_t(f.height);
    out.Reshape(f.width, f.height, PixelFormat::RGB24, 8);
    // dst is a view of the frame's own pixels. OpenCV writes in place only while size and type
    // match; otherwise it would allocate a new image and leave the frame unfilled.
    cv::Mat dst(f.height, f.width, CV_8UC3, out.pixels.data(), out.stride);
    // cv::Mat takes no const pointer; the captured data is only read below.
    auto* src = const_cast<std::uint8_t*>(data);
    switch (f.fourcc) {
    case V4L2_PIX_FMT_YUYV:
        // Pixels come in pairs sharing their colour; OpenCV writes a whole pair for an odd last
        // pixel, past the end of the frame.
        if (bytes < pixels * 2 || f.width % 2 != 0)
            return false;
        // Despite the RGB24 name of the frame's format, its bytes lie in blue, green, red order,
        // hence the BGR targets here and below.
        cv::cvtColor(cv::Mat(f.height, f.width, CV_8UC2, src), dst, cv::COLOR_YUV2BGR_YUYV);
        return true;
    case V4L2_PIX_FMT_BGR24:
        if (bytes < pixels * 3)
            return false;
        cv::Mat(f.height, f.width, CV_8UC3, src).copyTo(dst);
        return true;
    case V4L2_PIX_FMT_RGB24:
        if (bytes < pixels * 3)
            return false;
        cv::cvtColor(cv::Mat(f.height, f.width, CV_8UC3, src), dst, cv::COLOR_RGB2BGR);
        return true;
    case V4L2_PIX_FMT_GREY:
        if (bytes < pixels)
            return false;
        cv::cvtColor(cv::Mat(f.height, f.width, CV_8UC1, src), dst, cv::COLOR_GRAY2BGR);
        return true;
    case V4L2_PIX_FMT_MJPEG: {
        // A camera's JPEG may be cut short by a USB hiccup; such a frame is dropped, not shown. One
        // that declares another size is dropped before the decoder allocates for that size.
        const std::optional<JpegFrameSize> declared = ReadJpegFrameSize(src, bytes);
        if (!declared || declared->width != f.width || declared->height != f.height)
            return false;
        const cv::Mat jpeg(1, int(bytes), CV_8UC1, src);
        cv::Mat decoded;
        try {
            decoded = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        } catch (const cv::Exception&) {
            return false;
        }
        // A failed decode gives an empty image, 0 by 0, which this test rejects too.
        if (decoded.cols != f.width || decoded.rows != f.height)
            return false;
        decoded.copyTo(dst);
        return true;
    }
    default:
        return false;
    }
}

V4l2Source::V4l2Source(std::shared_ptr<V4l2Io> io, std::string path)
    : io_(std::move(io)), path_(std::move(path)) {}

V4l2Source::~V4l2Source() {
    Stop();
    if (fd_ >= 0)
        io_->Close(fd_);
}

// When no format can be set the descriptor stays open and the destructor closes it.
bool V4l2Source::Open() {
    fd_ = io_->Open(path_);
    if (fd_ < 0)
        return false;
    const auto chosen = ChooseV4l2Format(*io_, fd_);
    return chosen && SetFormat(*chosen);
}

bool V4l2Source::SetFormat(const V4l2Format& wanted) {
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = std::uint32_t(wanted.width);
    fmt.fmt.pix.height = std::uint32_t(wanted.height);
    fmt.fmt.pix.pixelformat = wanted.fourcc;
    fmt.fmt.pix.field = V4L2_FIELD_NONE;
    if (io_->Ioctl(fd_, VIDIOC_S_FMT, &fmt) != 0)
        return false;
    // The driver may adjust the size: stream what it settled on.
    const V4l2Format settled{fmt.fmt.pix.pixelformat, int(fmt.fmt.pix.width), int(fmt.fmt.pix.height)};
    if (settled.width <= 0 || settled.height <= 0)
        return false;
    // Stored only on success, so a refused request leaves the previous format in force.
    format_ = settled;
    return true;
}

bool IsConvertedV4l2Format(std::uint32_t fourcc) {
    return std::find(std::begin(kPreferred), std::end(kPreferred), fourcc) != std::end(kPreferred);
}

// Queues every buffer before streaming begins. A failure midway leaves the earlier mappings in
// buffers_ for Start to release.
bool V4l2Source::MapBuffers() {
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    // The driver may grant another count than asked and writes it back to req.
    if (io_->Ioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count < 2)
        return false;
    for (std::uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (io_->Ioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0)
            return false;
        void* p = io_->Map(fd_, buf.length, buf.m.offset);
        if (!p)
            return false;
        // Pushed in index order, so a position in buffers_ is the driver's buffer index, which
        // StreamLoop relies on.
        buffers_.push_back({p, buf.length});
        if (io_->Ioctl(fd_, VIDIOC_QBUF, &buf) != 0)
            return false;
    }
    return true;
}

void V4l2Source::UnmapBuffers() {
    for (const Buffer& b : buffers_)
        io_->Unmap(b.address, b.length);
    buffers_.clear();
    v4l2_requestbuffers req{};
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    // The count is left at zero, which asks the driver to free its buffers; while they exist it
    // can refuse a new format.
    io_->Ioctl(fd_, VIDIOC_REQBUFS, &req);
}

bool V4l2Source::Start(FrameCallback onFrame) {
    if (fd_ < 0 || running_ || !MapBuffers()) {
        UnmapBuffers();
        return false;
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (io_->Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) {
        UnmapBuffers();
        return false;
    }
    onFrame_ = std::move(onFrame);
    // Set before the thread starts, as StreamLoop would otherwise see false and end at once.
    running_ = true;
    thread_ = std::thread(&V4l2Source::StreamLoop, this);
    return true;
}

// The exchange lets one caller do the teardown, and a repeated call does nothing. Must not be
// called from the frame callback, which runs on the thread joined here.
void V4l2Source::Stop() {
    if (!running_.exchange(false))
        return;
    if (thread_.joinable())
        thread_.join();
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    io_->Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    UnmapBuffers();
}

void V4l2Source::StreamLoop() {
    while (running_) {
        // The timeout bounds how long Stop waits for an idle camera: about 100 ms.
        if (!io_->WaitReadable(fd_, 100))
            continue;
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (io_->Ioctl(fd_, VIDIOC_DQBUF, &buf) != 0)
            continue;
        if (buf.index < buffers_.size()) {
            std::shared_ptr<CameraFrame> frame = ring_.Acquire();
            // The reported byte count is held to the mapped length so that conversion cannot read
            // past the mapping.
            const std::size_t used = std::min<std::size_t>(buf.bytesused, buffers_[buf.index].length);
            if (frame &&
                ConvertV4l2Buffer(format_, static_cast<const std::uint8_t*>(buffers_[buf.index].address),
                                  used, *frame)) {
                // Only converted frames are numbered, so a dropped one leaves no gap.
                frame->number = ++frameNumber_;
                // 12 s and 345678 µs become 12345678.
                frame->timestampUs = std::int64_t(buf.timestamp.tv_sec) * 1000000 + buf.timestamp.tv_usec;
                ring_.Publish(frame);
                if (onFrame_)
                    onFrame_(frame);
            }
        }
        // Given back even when the frame was dropped; otherwise the driver would run out of
        // buffers to fill.
        io_->Ioctl(fd_, VIDIOC_QBUF, &buf);
    }
}

bool V4l2Source::GetControl(std::uint32_t id, int* value) {
    v4l2_control c{id, 0};
    if (fd_ < 0 || io_->Ioctl(fd_, VIDIOC_G_CTRL, &c) != 0)
        return false;
    if (value)
        *value = c.value;
    return true;
}

// Values outside the range are refused, not clamped: with a range of 0 to 255, 300 fails without
// reaching the driver. The step is not checked.
bool V4l2Source::SetControl(std::uint32_t id, int value) {
    V4l2ControlRange range;
    if (!ControlRange(id, &range) || value < range.min || value > range.max)
        return false;
    v4l2_control c{id, value};
    return io_->Ioctl(fd_, VIDIOC_S_CTRL, &c) == 0;
}

// A null range just asks whether the control exists and is enabled.
bool V4l2Source::ControlRange(std::uint32_t id, V4l2ControlRange* range) {
    v4l2_queryctrl q{};
    q.id = id;
    if (fd_ < 0 || io_->Ioctl(fd_, VIDIOC_QUERYCTRL, &q) != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED))
        return false;
    if (range)
        *range = {q.minimum, q.maximum, q.step, q.default_value};
    return true;
}

bool V4l2Source::MenuHasItem(std::uint32_t id, int index) {
    V4l2ControlRange range;
    if (!ControlRange(id, &range) || index < range.min || index > range.max)
        return false;
    v4l2_querymenu item{};
    item.id = id;
    item.index = std::uint32_t(index);
    // A menu may have holes within its range: with 0 to 3 and only items 1 and 3 offered, the
    // query fails for 0 and 2.
    return io_->Ioctl(fd_, VIDIOC_QUERYMENU, &item) == 0;
}
