/*
 * Plays a V4L2 camera in memory behind the device interface the capture library uses. A caller
 * opens a node, sets a format, asks for buffers, maps and queues them, and then dequeues frames
 * that are painted into the mapped memory at that moment. Ioctl dispatches the requests and holds
 * the lock for its helpers, which therefore must not take it again. Control requests go first to
 * the configured controls and then to the built-in brightness control.
 */
#include "support/fake_v4l2_device.h"

#include <QThread>

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

namespace {

// Made-up descriptors; they differ so that a capability query can tell the two nodes apart.
constexpr int kCaptureFd = 10, kMetadataFd = 11;
// Serves only to turn an index into an offset and back: buffer 2 is reported at 8192, and mapping
// 8192 finds buffer 2 again.
constexpr std::int64_t kBufferSpacing = 4096; // offsets of the buffers a mapping names

// The field is cleared first and at most size - 1 bytes are copied, so the text always ends in a
// zero; a 40-character name in a 32-byte field keeps 31.
void CopyText(std::uint8_t* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size - 1, text.size()));
}

} // namespace

FakeV4l2Options FakeV4l2Options::NoCamera() {
    FakeV4l2Options none;
    none.present = false;
    return none;
}

FakeV4l2Device::FakeV4l2Device(FakeV4l2Options options)
    : present(options.present), options_(std::move(options)) {}

int FakeV4l2Device::Open(const std::string& path) {
    if (!present)
        return -1;
    if (path == "/dev/video0")
        return kCaptureFd;
    if (path == "/dev/video1" && options_.metadataNode)
        return kMetadataFd;
    return -1;
}

std::vector<std::string> FakeV4l2Device::DeviceNodes() {
    if (!present)
        return {};
    if (options_.metadataNode)
        return {"/dev/video0", "/dev/video1"};
    return {"/dev/video0"};
}

std::string FakeV4l2Device::UsbIds(const std::string&) {
    return options_.usbIds;
}

// Reports readiness whatever the timeout or the queue. With nothing queued, it is the dequeue that
// fails.
bool FakeV4l2Device::WaitReadable(int, int) {
    QThread::msleep(5); // a frame interval, short
    return true;
}

void* FakeV4l2Device::Map(int, std::size_t length, std::int64_t offset) {
    std::lock_guard lock(mutex_);
    auto& mem = memory_[std::uint32_t(offset / kBufferSpacing)];
    // The caller gets the vector's own storage, which is how frames painted later become visible
    // to it. Mapping the same buffer again clears it and may move it.
    mem.assign(length, 0);
    return mem.data();
}

int FakeV4l2Device::Ioctl(int fd, unsigned long request, void* arg) {
    std::lock_guard lock(mutex_);
    switch (request) {
    case VIDIOC_QUERYCAP:
        return QueryCapability(fd, arg);
    case VIDIOC_ENUM_FMT:
        return EnumerateFormat(arg);
    case VIDIOC_ENUM_FRAMESIZES:
        return EnumerateFrameSize(arg);
    // Any size is accepted. It has to be set before the buffers are queried, because their length
    // comes from it.
    case VIDIOC_S_FMT: {
        const v4l2_pix_format& pix = static_cast<v4l2_format*>(arg)->fmt.pix;
        width_ = pix.width;
        height_ = pix.height;
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* r = static_cast<v4l2_requestbuffers*>(arg);
        // A count of zero releases the buffers in V4L2 and stays zero; any other count is replaced
        // by the configured one, as a driver may grant a different number than asked.
        if (r->count > 0)
            r->count = options_.buffers;
        return 0;
    }
    case VIDIOC_QUERYBUF: {
        auto* b = static_cast<v4l2_buffer*>(arg);
        // Two bytes per pixel: 640 x 480 gives 614400.
        b->length = width_ * height_ * 2;
        b->m.offset = std::uint32_t(b->index * kBufferSpacing);
        return 0;
    }
    case VIDIOC_QBUF:
        queued_.push_back(static_cast<v4l2_buffer*>(arg)->index);
        return 0;
    case VIDIOC_DQBUF:
        return Dequeue(arg);
    case VIDIOC_STREAMON:
        // Counted before the outcome is chosen, so failed starts count too.
        ++streamOnCalls;
        return failStreamOn ? -1 : 0;
    case VIDIOC_STREAMOFF:
        return 0;
    case VIDIOC_QUERYCTRL:
    case VIDIOC_G_CTRL:
    case VIDIOC_S_CTRL:
    case VIDIOC_QUERYMENU:
        // Here 0 and -1 are final answers, while 1 passes the request on to the brightness control
        // below. A menu query has no case there and ends as -1.
        if (const int r = ControlIoctl(request, arg); r != 1)
            return r;
        break;
    default:
        break;
    }
    switch (request) {
    case VIDIOC_QUERYCTRL:
        return QueryControl(arg);
    case VIDIOC_G_CTRL:
        if (!options_.brightnessControl)
            return -1;
        static_cast<v4l2_control*>(arg)->value = brightness;
        return 0;
    case VIDIOC_S_CTRL:
        if (!options_.brightnessControl)
            return -1;
        brightness = static_cast<v4l2_control*>(arg)->value;
        return 0;
    default:
        return -1;
    }
}

int FakeV4l2Device::QueryCapability(int fd, void* arg) const {
    auto* cap = static_cast<v4l2_capability*>(arg);
    CopyText(cap->card, sizeof cap->card, options_.card);
    CopyText(cap->bus_info, sizeof cap->bus_info, options_.busInfo);
    // The first field describes the whole device and is the same for both nodes; device_caps
    // describes the opened node, and only there does the metadata node differ.
    cap->capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    cap->device_caps =
        fd == kCaptureFd ? (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING) : V4L2_CAP_META_CAPTURE;
    return 0;
}

int FakeV4l2Device::EnumerateFormat(void* arg) const {
    auto* d = static_cast<v4l2_fmtdesc*>(arg);
    // Failing past the last index is what ends a caller's enumeration.
    if (d->index >= options_.formats.size())
        return -1;
    d->pixelformat = options_.formats[d->index].fourcc;
    return 0;
}

int FakeV4l2Device::EnumerateFrameSize(void* arg) const {
    auto* s = static_cast<v4l2_frmsizeenum*>(arg);
    const auto format = std::find_if(options_.formats.begin(), options_.formats.end(),
                                     [&](const FakeV4l2Format& f) { return f.fourcc == s->pixel_format; });
    if (format == options_.formats.end() || s->index >= format->sizes.size())
        return -1;
    s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
    s->discrete.width = std::uint32_t(format->sizes[s->index].first);
    s->discrete.height = std::uint32_t(format->sizes[s->index].second);
    return 0;
}

int FakeV4l2Device::Dequeue(void* arg) {
    if (queued_.empty())
        return -1;
    auto* b = static_cast<v4l2_buffer*>(arg);
    // Buffers come back in the order they were queued, and each must be queued again before it can
    // return.
    b->index = queued_.front();
    queued_.erase(queued_.begin());
    std::vector<std::uint8_t>& mem = memory_[b->index];
    // Luma goes in the even bytes and neutral chroma, 128, in the odd ones, so the picture is
    // grey. Byte 6 holds the luma of pixel 3.
    for (std::size_t i = 0; i + 1 < mem.size(); i += 2) {
        mem[i] = options_.lumaAt(i / 2);
        mem[i + 1] = 128;
    }
    b->bytesused = std::uint32_t(mem.size());
    return 0;
}

int FakeV4l2Device::QueryControl(void* arg) const {
    auto* q = static_cast<v4l2_queryctrl*>(arg);
    if (!options_.brightnessControl || q->id != V4L2_CID_BRIGHTNESS)
        return -1;
    q->minimum = 0;
    q->maximum = 255;
    q->step = 1;
    q->default_value = 128;
    return 0;
}

const FakeV4l2Control* FakeV4l2Device::FindControl(std::uint32_t id) const {
    for (const FakeV4l2Control& c : options_.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// For callers outside Ioctl: it takes the lock itself, so code already holding it uses
// StoredValue.
int FakeV4l2Device::ControlValue(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    return StoredValue(id);
}

int FakeV4l2Device::StoredValue(std::uint32_t id) const {
    const FakeV4l2Control* c = FindControl(id);
    if (!c)
        return 0;
    // A control reads as its default until it is first written; an unknown one reads as 0.
    const auto it = values_.find(id);
    return it == values_.end() ? c->defaultValue : it->second;
}

// The further controls (the caller holds the lock); 1 when the request is none of theirs.
int FakeV4l2Device::ControlIoctl(unsigned long request, void* arg) {
    if (request == VIDIOC_QUERYMENU) {
        auto* m = static_cast<v4l2_querymenu*>(arg);
        const FakeV4l2Control* c = FindControl(m->id);
        if (!c)
            return 1;
        // Menus may have gaps: with items 1 and 3, index 2 is refused although it lies between
        // them.
        const bool offered =
            std::find(c->menuItems.begin(), c->menuItems.end(), int(m->index)) != c->menuItems.end();
        return offered ? 0 : -1;
    }
    if (request == VIDIOC_QUERYCTRL) {
        auto* q = static_cast<v4l2_queryctrl*>(arg);
        const FakeV4l2Control* c = FindControl(q->id);
        if (!c)
            return 1;
        q->type = c->menuItems.empty() ? V4L2_CTRL_TYPE_INTEGER : V4L2_CTRL_TYPE_MENU;
        q->minimum = c->minimum;
        q->maximum = c->maximum;
        q->step = c->step;
        q->default_value = c->defaultValue;
        q->flags = 0;
        return 0;
    }
    // Reading and writing a control share this structure, so one lookup serves both.
    auto* v = static_cast<v4l2_control*>(arg);
    const FakeV4l2Control* c = FindControl(v->id);
    if (!c)
        return 1;
    if (request == VIDIOC_G_CTRL) {
        v->value = StoredValue(v->id);
        return 0;
    }
    // Values out of range are refused, not clamped, and the stored value stays as it was.
    if (v->value < c->minimum || v->value > c->maximum)
        return -1;
    // Exposure time can be written only in manual mode, when the device also has an auto exposure
    // control; without one there is no such condition.
    if (v->id == V4L2_CID_EXPOSURE_ABSOLUTE && FindControl(V4L2_CID_EXPOSURE_AUTO) &&
        StoredValue(V4L2_CID_EXPOSURE_AUTO) != V4L2_EXPOSURE_MANUAL)
        return -1; // inactive while the camera exposes by itself
    values_[v->id] = v->value;
    return 0;
}
