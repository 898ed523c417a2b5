#include "sdk/capture/vcore.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"
#include "sdk/capture/dark_field.h"
#include "sdk/capture/frame_convert.h"
#include "sdk/capture/frame_negative.h"
#include "sdk/capture/frame_pixels.h"
#include "sdk/capture/grey_level.h"
#include "sdk/capture/live_scale_bar.h"
#include "sdk/capture/network_stream_source.h"
#include "sdk/capture/ser_recorder.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/simulated_source.h"
#include "sdk/capture/v4l2_device.h"
#include "sdk/capture/vcore_broadcast.h"
#include "sdk/capture/vcore_device.h"
#include "sdk/capture/vcore_overlay.h"
#include "sdk/capture/vcore_playback.h"
#include "sdk/capture/vcore_service.h"
#include "sdk/capture/vcore_stream.h"
#include "sdk/capture/vcore_video_format.h"
#include "sdk/capture/video_file_source.h"
#include "sdk/capture/video_overlay.h"

#include "platform/messages.h"
#include "platform/win32_types.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace {

const QString kSimMicroscopeId = QStringLiteral("sim:microscope");
const QString kSimAstronomyId = QStringLiteral("sim:astronomy");
const QString kSimNetworkId = QStringLiteral("sim:network");

struct Library {
    std::mutex mutex;
    VcoreInitParams params;
    bool initialised = false;
    std::shared_ptr<V4l2Io> v4l2 = SystemV4l2Io();
    int failNextStart = 0;
    int sensorDivisor = 1;
    EncodedVideoOptions encoding;
    StreamOpenOptions streams;
};

Library& library() {
    static Library lib;
    return lib;
}

VcoreInitParams Params() {
    std::lock_guard lock(library().mutex);
    return library().params;
}

EncodedVideoOptions RecordEncoding() {
    std::lock_guard lock(library().mutex);
    return library().encoding;
}

std::shared_ptr<V4l2Io> V4l2() {
    std::lock_guard lock(library().mutex);
    return library().v4l2;
}

// Device identifiers in the shape the configuration's device patterns match: the USB vendor and
// product ids after "usb#", then the device node.
QString V4l2DeviceId(const V4l2DeviceInfo& d, V4l2Io& io) {
    return QStringLiteral("\\\\?\\usb#%1#%2#\\global")
        .arg(QString::fromStdString(io.UsbIds(d.path)), QString::fromStdString(d.path));
}

std::string V4l2PathOf(const QString& id) {
    const QStringList parts = id.split(u'#');
    return parts.size() >= 3 ? parts[2].toStdString() : std::string();
}

// Clears the session's "frame event pending" flag when the view has handled (and Qt deleted) the
// event, so that a busy view gets at most one frame event queued.
struct FrameEventToken : ScopeMessagePayload {
    explicit FrameEventToken(std::shared_ptr<std::atomic<bool>> flag) : pending(std::move(flag)) {}
    ~FrameEventToken() override { pending->store(false); }
    std::shared_ptr<std::atomic<bool>> pending;
};

} // namespace

struct VcoreSession {
    CameraDeviceInfo source;
    QObject* frameWindow = nullptr;
    QObject* viewWindow = nullptr;
    std::unique_ptr<FrameSource> camera;
    std::atomic<int> state{0};
    int stillMessage = 0;

    std::mutex mutex;
    FramePtr latest;
    FramePtr still;
    QImage display;
    int displayFrameWidth = 0;
    QSize displaySize; // the size the view shows the frame at; empty: the frame's own size
    std::mutex spareMutex;
    QImage spare; // the picture painted before `display`, written again once no painter holds it
    std::uint64_t frames = 0;
    double fps = 0;
    std::chrono::steady_clock::time_point lastFrame;
    std::chrono::steady_clock::time_point lastPassed; // the frame-rate limit's last frame passed on
    std::shared_ptr<std::atomic<bool>> frameEventPending = std::make_shared<std::atomic<bool>>(false);
    std::future<void> stillJob;
    std::atomic<bool> stillBusy{false};
    VcoreScaleBar scaleBar;
    std::unique_ptr<OrvipanCamera> network; // before `camera` goes: it refers to the camera
    SerRecorder recorder;
    DarkFieldCorrector darkField; // sources that do not correct their own frames
    VideoOverlay overlay;
    bool displayBurnt = false; // the display picture holds the overlays meant for captures
    LiveGreyLevel greyLevel;   // the grey-level window's measurement
    LiveStackTap liveStack;
    CaptureFrameTap compositeFeed; // live stitching or live focus stacking
    VcoreBroadcastSlot broadcast;
    // The negative picture of sources without one of their own.
    std::atomic<bool> negative{false};

    void OnFrame(const FramePtr& frame);
};

void VcoreSession::OnFrame(const FramePtr& delivered) {
    if (state.load() != 2 && !camera->DeliversWhilePaused())
        return; // paused: the source runs on, the picture stands still
    if (!vcore_framerate_passes(std::chrono::steady_clock::now(), &lastPassed))
        return; // above the service dialog's frame-rate limit
    FramePtr frame = camera->NativeCamera() ? delivered : darkField.Process(delivered);
    if (negative.load() && !camera->NativeCamera()) {
        auto copy = std::make_shared<CameraFrame>(*frame); // the source's buffer stays as delivered
        InvertFrame(*copy);
        frame = std::move(copy);
    }
    greyLevel.OnFrame(*frame);
    // The stacker sees the corrected frame; what follows (view, grabs, overlays) sees the stack.
    const FramePtr raw = frame;
    frame = liveStack.Pass(frame);
    compositeFeed.Pass(raw);
    // Recordings keep the camera's own frames (and format) while the view shows the stack.
    const bool stacked = frame != raw;
    // Overlays meant for captures go into a copy of the frame, which recordings and grabs then get.
    bool burnt = false;
    if (overlay.BurnsIntoCaptures()) {
        auto copy = std::make_shared<CameraFrame>(*frame);
        burnt = overlay.BurnInto(*copy);
        if (burnt)
            frame = std::move(copy);
    }
    // The recorder copies the frame at once: the source's buffer is never held for the disk.
    recorder.Offer(stacked ? *raw : *frame);
    broadcast.feed.Pass(frame); // viewers see what the view shows
    // The display picture is made here, on the capture thread, at the size the view shows it, so
    // painting only copies it.
    QSize shown;
    {
        std::lock_guard lock(mutex);
        shown = displaySize;
    }
    std::unique_lock spareLock(spareMutex);
    FrameToDisplayPicture(*frame, shown, spare);
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(mutex);
        // Asked again under the lock that counts frames: a frame that was on its way when the video
        // paused is not shown, so the count read after pausing stays.
        if (state.load() != 2 && !camera->DeliversWhilePaused())
            return;
        latest = frame;
        displayBurnt = burnt;
        std::swap(display, spare);
        displayFrameWidth = frame->width;
        ++frames;
        if (frames > 1) {
            const double dt = std::chrono::duration<double>(now - lastFrame).count();
            if (dt > 0)
                fps = fps == 0 ? 1 / dt : 0.9 * fps + 0.1 / dt;
        }
        lastFrame = now;
    }
    spareLock.unlock();
    const VcoreInitParams params = Params();
    if (params.onFrame)
        params.onFrame(this);
    // A network camera reports the parameters it changed itself: the parameter id in the first
    // parameter of the notification, its value in the second.
    if (network && viewWindow)
        for (const auto& [id, value] : network->ChangedParams())
            PostScopeMessage(viewWindow, params.msgNotify, id, value);
    if (viewWindow && !frameEventPending->exchange(true))
        PostScopeMessage(viewWindow, params.msgFrame, 0, 0,
                         std::make_unique<FrameEventToken>(frameEventPending));
}

bool vcore_init(const VcoreInitParams& params) {
    std::lock_guard lock(library().mutex);
    library().params = params;
    library().initialised = true;
    return true;
}

void vcore_fini() {
    std::lock_guard lock(library().mutex);
    library().params = {};
    library().initialised = false;
}

std::vector<CameraDeviceInfo> vcore_enum_device(const QString& filter) {
    std::vector<CameraDeviceInfo> all = {
        {kSimMicroscopeId, QStringLiteral("Simulated Microscope Camera"), int(CameraSourceKind::UsbCamera)},
        {kSimAstronomyId, QStringLiteral("Simulated Astronomy Camera"), int(CameraSourceKind::UsbCamera)},
        {kSimNetworkId, QStringLiteral("Simulated Network Camera"), int(CameraSourceKind::NetworkCamera)},
    };
    for (CameraDeviceInfo& further : FurtherSimulatedCameras())
        all.push_back(std::move(further));
    const std::shared_ptr<V4l2Io> io = V4l2();
    for (const V4l2DeviceInfo& d : EnumerateV4l2Devices(*io))
        all.push_back(
            {V4l2DeviceId(d, *io), QString::fromStdString(d.card), int(CameraSourceKind::VideoDevice)});
    if (filter.isEmpty())
        return all;
    const QRegularExpression re(filter, QRegularExpression::CaseInsensitiveOption);
    std::vector<CameraDeviceInfo> out;
    for (const auto& d : all)
        if (d.id.startsWith(u"sim:") || (re.isValid() && re.match(d.id).hasMatch()))
            out.push_back(d);
    return out;
}

namespace {

// A simulated model with every resolution divided (tests keep their frames small).
CameraModel Scaled(CameraModel model) {
    int divisor = 1;
    {
        std::lock_guard lock(library().mutex);
        divisor = library().sensorDivisor;
    }
    if (divisor > 1) {
        for (Resolution& r : model.resolutions)
            r = {std::max(16, r.width / divisor), std::max(16, r.height / divisor)};
        for (Resolution& r : model.stills)
            r = {std::max(16, r.width / divisor), std::max(16, r.height / divisor)};
    }
    return model;
}

} // namespace

void vcore_set_stream_options(const StreamOpenOptions& options) {
    std::lock_guard lock(library().mutex);
    library().streams = options;
}

void vcore_set_simulated_sensor_divisor(int divisor) {
    std::lock_guard lock(library().mutex);
    library().sensorDivisor = std::max(1, divisor);
}

HVCORE vcore_device(QObject* frameWindow, QObject* viewWindow, const CameraDeviceInfo& source) {
    std::unique_ptr<FrameSource> camera = OpenFurtherSimulatedCamera(source.id, Scaled);
    if (camera) {
    } else if (source.id == kSimMicroscopeId) {
        camera = std::make_unique<SimulatedSource>(std::make_unique<SimulatedCamera>(
            Scaled(SimulatedCamera::MicroscopeModel()), SimSceneKind::MicroscopeSlide));
    } else if (source.id == kSimAstronomyId) {
        camera = std::make_unique<SimulatedSource>(std::make_unique<SimulatedCamera>(
            Scaled(SimulatedCamera::AstronomyModel()), SimSceneKind::StarField));
    } else if (source.id == kSimNetworkId) {
        camera = std::make_unique<SimulatedSource>(std::make_unique<SimulatedCamera>(
            Scaled(SimulatedCamera::MicroscopeModel()), SimSceneKind::MicroscopeSlide, 7));
    } else if (CameraSourceKind(source.kind) == CameraSourceKind::VideoFile) {
        camera = std::make_unique<VideoFileSource>(source.id.toStdString());
    } else if (CameraSourceKind(source.kind) == CameraSourceKind::Broadcast ||
               CameraSourceKind(source.kind) == CameraSourceKind::StreamUrl) {
        std::lock_guard lock(library().mutex);
        camera = std::make_unique<NetworkStreamSource>(source.id.toStdString(), library().streams);
    } else if (CameraSourceKind(source.kind) == CameraSourceKind::VideoDevice) {
        auto v4l2 = std::make_unique<V4l2Source>(V4l2(), V4l2PathOf(source.id));
        if (!v4l2->Open())
            return nullptr;
        camera = std::move(v4l2);
    } else {
        return nullptr;
    }
    auto session = std::make_unique<VcoreSession>();
    session->source = source;
    session->frameWindow = frameWindow;
    session->viewWindow = viewWindow;
    session->camera = std::move(camera);
    if (auto* stream = dynamic_cast<NetworkStreamSource*>(session->camera.get())) {
        QObject* view = viewWindow;
        const int message = Params().msgNotify;
        stream->SetEvents(
            {[view, message](Resolution) { PostScopeMessage(view, message, VcoreNotify::SourceOpened, 0); },
             [view, message](std::int32_t code) {
                 PostScopeMessage(view, message, VcoreNotify::SourceFailed, code);
             }});
    }
    if (const std::optional<std::uint32_t> flags = SimulatedNetworkFlags(source.id)) {
        session->network = std::make_unique<OrvipanCamera>(*session->camera->NativeCamera(), "SIMNET-0001");
        session->network->SetDeviceFlags(*flags);
    }
    return session.release(); // owned by the caller until vcore_stop
}

int vcore_start(HVCORE h, QObject* frameWindow, int stillMessage, int, int, int, int) {
    if (!h || !h->camera)
        return int(0x80004005);
    h->frameWindow = frameWindow;
    h->stillMessage = stillMessage;
    {
        std::lock_guard lock(library().mutex);
        if (const int code = std::exchange(library().failNextStart, 0); code < 0)
            return code;
    }
    h->state = 2;
    if (!h->camera->Start([h](const FramePtr& f) { h->OnFrame(f); })) {
        h->state = 0;
        return int(h->camera->StartFailureCode());
    }
    return 0;
}

void vcore_stop(HVCORE h) {
    std::unique_ptr<VcoreSession> session(h);
    if (!session)
        return;
    session->state = 3;
    session->liveStack.Detach();
    session->compositeFeed.Detach();
    vcore_stop_broadcast(session.get());
    if (session->camera)
        session->camera->Stop();
    if (session->stillJob.valid())
        session->stillJob.wait();
    session->network.reset();
}

int vcore_get_state(HVCORE h) {
    return h ? h->state.load() : 0;
}

int vcore_set_state(HVCORE h, int state) {
    if (!h || (state != 1 && state != 2))
        return -1;
    h->state = state;
    if (h->camera)
        h->camera->SetPlaying(state == 2);
    return 0;
}

VideoOverlay* vcore_overlay(HVCORE h) {
    return h ? &h->overlay : nullptr;
}

FrameSource* vcore_frame_source(HVCORE h) {
    return h ? h->camera.get() : nullptr;
}

QString vcore_start_failure_detail(HVCORE h) {
    return h && h->camera ? QString::fromStdString(h->camera->StartFailureDetail()) : QString();
}

int vcore_fsource(HVCORE h) {
    return h && h->camera ? 1 : 0;
}
int vcore_fpreviewing(HVCORE h) {
    return h && h->state == 2 ? 1 : 0;
}
int vcore_fcapturing(HVCORE h) {
    return h && h->recorder.Status().recording ? 1 : 0;
}

int vcore_start_capture_astro(HVCORE h, const std::filesystem::path& path, int timeLimitSeconds,
                              int frameLimit) {
    if (!h || !h->camera || h->state != 2)
        return -1;
    RecordingRequest request;
    request.secondsLimit = std::max(timeLimitSeconds, 0);
    request.frameLimit = std::uint64_t(std::max(frameLimit, 0));
    request.encoding = RecordEncoding();
    // Encoded files play at the rate the camera delivers now.
    if (const double rate = vcore_frame_rate(h); rate >= 0.5)
        request.encoding.frameRate = rate;
    QObject* view = h->viewWindow;
    const int message = Params().msgCaptureState;
    h->recorder.SetEndedHandler([view, message] {
        if (view)
            PostScopeMessage(view, message, 1, 0);
    });
    if (!h->recorder.Start(path, request))
        return -std::max(h->recorder.Status().error, 1);
    return 0;
}

void vcore_set_record_encoding(const EncodedVideoOptions& options) {
    std::lock_guard lock(library().mutex);
    library().encoding = options;
}

EncodedVideoOptions vcore_record_encoding() {
    return RecordEncoding();
}

VcoreRecordStatus vcore_stop_capture(HVCORE h) {
    if (!h)
        return {};
    const RecordingStatus s = h->recorder.Stop();
    return VcoreRecordStatus{s.recording, s.written, s.dropped, s.error, s.seconds, s.rate};
}

VcoreRecordStatus vcore_capture_status(HVCORE h) {
    if (!h)
        return {};
    const RecordingStatus s = h->recorder.Status();
    return VcoreRecordStatus{s.recording, s.written, s.dropped, s.error, s.seconds, s.rate};
}
VcoreBroadcastSlot* vcore_broadcast_slot(HVCORE h) {
    return h ? &h->broadcast : nullptr;
}

int vcore_video_size(HVCORE h, int* width, int* height) {
    if (!h || !h->camera)
        return 0;
    Resolution r = h->camera->VideoSize();
    // A native camera reports its read-out size; the shown size follows from ROI, binning and
    // rotation in the application's live geometry.
    if (const NativeCameraInterface* native = h->camera->NativeCamera())
        r = native->model().resolutions[std::size_t(native->GetResolutionIndex())];
    if (width)
        *width = r.width;
    if (height)
        *height = r.height;
    return 1;
}

int vcore_stillimage_size(HVCORE h, int* width, int* height) {
    if (!h || !h->camera || !h->camera->HasStill())
        return 0;
    const Resolution r = h->camera->StillSize();
    if (width)
        *width = r.width;
    if (height)
        *height = r.height;
    return 1;
}

int vcore_has_stillimage(HVCORE h) {
    return h && h->camera && h->camera->HasStill() ? 1 : 0;
}

int vcore_can_grabber(HVCORE h, int format) {
    if (!h || !h->camera)
        return 0;
    if (format == kCaptureRAW)
        return h->camera->DeliversRaw() ? 1 : 0;
    return format == kCaptureRGB24 || format == kCaptureRGB48 ? 1 : 0;
}

int vcore_can_grabber_stillimage(HVCORE h) {
    return vcore_has_stillimage(h);
}

int vcore_grabber(HVCORE h, void* block, FrameGrabInfo* info, std::size_t pixelBytes, int format, int still,
                  int, int, int, int) {
    if (!h || !block)
        return 0;
    FramePtr frame;
    {
        std::lock_guard lock(h->mutex);
        frame = still ? h->still : h->latest;
    }
    if (!frame)
        return 0;
    cv::Mat pixels;
    int bitCount = 24;
    DWORD compression = BI_RGB;
    if (format == kCaptureRAW) {
        if (!IsRawFormat(frame->format))
            return 0;
        pixels = FrameMat(*frame);
        bitCount = frame->bitDepth > 8 ? frame->bitDepth : 8;
        compression = frame->bayer;
    } else if (format == kCaptureRGB48) {
        const cv::Mat c = ColourOf(*frame);
        if (c.depth() == CV_8U) {
            c.convertTo(pixels, CV_16U, 257.0);
            bitCount = 48;
        } else {
            pixels = c; // deep colour keeps its significant bits: 12-bit samples make a 36-bit image
            bitCount = 3 * frame->bitDepth;
        }
    } else {
        pixels = Colour8Of(*frame);
    }
    // The caller's block names the size it was made for: the frame is cut (or padded) to it, so a
    // size rounded for display never overruns the block.
    BITMAPINFOHEADER wanted{};
    std::memcpy(&wanted, block, sizeof wanted);
    if (wanted.biSize == sizeof wanted && wanted.biWidth > 0 && wanted.biHeight != 0 &&
        (wanted.biWidth != pixels.cols || std::abs(wanted.biHeight) != pixels.rows)) {
        cv::Mat fitted(std::abs(wanted.biHeight), wanted.biWidth, pixels.type(), cv::Scalar::all(0));
        const cv::Rect common(0, 0, std::min(fitted.cols, pixels.cols), std::min(fitted.rows, pixels.rows));
        pixels(common).copyTo(fitted(common));
        pixels = fitted;
    }
    const std::size_t rowBytes = pixels.cols * pixels.elemSize();
    const std::size_t stride = (rowBytes + 3) & ~std::size_t(3);
    if (stride * std::size_t(pixels.rows) > pixelBytes)
        return 0;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = pixels.cols;
    header.biHeight = pixels.rows;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    header.biCompression = compression;
    header.biSizeImage = DWORD(stride * std::size_t(pixels.rows));
    auto* bytes = static_cast<std::uint8_t*>(block);
    std::memcpy(bytes, &header, sizeof header);
    std::uint8_t* rows = bytes + sizeof header;
    for (int y = 0; y < pixels.rows; ++y) // image rows are stored bottom-up
        std::memcpy(rows + std::size_t(pixels.rows - 1 - y) * stride, pixels.ptr(y), rowBytes);
    if (info) {
        *info = {};
        info->flags = 2;
        info->frameCounter = std::uint32_t(frame->number);
        info->timestamp = std::uint64_t(frame->timestampUs);
    }
    return 1;
}

int vcore_grabber_stillimage(HVCORE h, int snapTarget) {
    if (!h || !h->camera || !vcore_has_stillimage(h))
        return 0;
    if (h->stillBusy.exchange(true))
        return 0; // one still at a time
    if (h->stillJob.valid())
        h->stillJob.wait(); // the last one has posted its message and is just ending
    h->stillJob = std::async(std::launch::async, [h, snapTarget] {
        std::shared_ptr<CameraFrame> still = h->camera->TakeStill();
        {
            std::lock_guard lock(h->mutex);
            h->still = still;
        }
        // Free for the next still before the window hears of this one.
        h->stillBusy = false;
        PostScopeMessage(h->frameWindow, h->stillMessage, 0, snapTarget);
    });
    return 1;
}

void vcore_draw_gdi(HVCORE h, QPainter* painter, const QRect& rect, int, int) {
    if (!h || !painter)
        return;
    QImage image;
    int frameWidth = 0;
    QSize frameSize;
    bool burnt = false;
    VcoreScaleBar bar;
    {
        std::lock_guard lock(h->mutex);
        image = h->display; // shared, not copied
        frameWidth = h->displayFrameWidth;
        if (h->latest)
            frameSize = QSize(h->latest->width, h->latest->height);
        burnt = h->displayBurnt;
        bar = h->scaleBar;
    }
    if (image.isNull())
        painter->fillRect(rect, Qt::black);
    else if (image.size() == rect.size())
        painter->drawImage(rect.topLeft(), image);
    else // enlarged, or the first frame after a zoom change
        painter->drawImage(rect, image);
    if (!image.isNull())
        h->overlay.Paint(*painter, rect, frameSize, burnt);
    DrawLiveScaleBar(*painter, rect, frameWidth, bar);
}

void vcore_set_display_size(HVCORE h, QSize shown) {
    if (!h)
        return;
    std::lock_guard lock(h->mutex);
    h->displaySize = shown;
}

QSize vcore_display_picture_size(HVCORE h) {
    if (!h)
        return {};
    std::lock_guard lock(h->mutex);
    return h->display.size();
}

NativeCameraInterface* vcore_get_interface(HVCORE h) {
    if (!h || !h->camera || h->network)
        return nullptr; // a network camera is reached through its network handle only
    return h->camera->NativeCamera();
}

void vcore_set_v4l2_io(std::shared_ptr<V4l2Io> io) {
    std::lock_guard lock(library().mutex);
    library().v4l2 = io ? std::move(io) : SystemV4l2Io();
}

std::uint64_t vcore_frame_count(HVCORE h) {
    if (!h)
        return 0;
    std::lock_guard lock(h->mutex);
    return h->frames;
}

double vcore_frame_rate(HVCORE h) {
    if (!h)
        return 0;
    std::lock_guard lock(h->mutex);
    return h->fps;
}

namespace {

std::vector<VcoreCapability> CapabilityList(const std::vector<Resolution>& sizes) {
    std::vector<VcoreCapability> list;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        VcoreCapability c;
        c.index = std::int32_t(i);
        c.width = sizes[i].width;
        c.height = sizes[i].height;
        list.push_back(c);
    }
    return list;
}

// A video device's frame sizes over all its formats, each once, in the order offered; the index
// packs the size: the height in the high 16 bits, the width in the low.
std::vector<VcoreCapability> DeviceSizeList(const std::vector<VideoFormatChoice>& formats) {
    std::vector<VcoreCapability> list;
    for (const VideoFormatChoice& f : formats) {
        const auto same = [&](const VcoreCapability& c) {
            return c.width == f.width && c.height == f.height;
        };
        if (f.width <= 0 || f.height <= 0 || f.width > 0xFFFF || f.height > 0xFFFF ||
            std::any_of(list.begin(), list.end(), same))
            continue;
        VcoreCapability c;
        c.index = std::int32_t(std::uint32_t(f.height) << 16 | std::uint32_t(f.width));
        c.width = f.width;
        c.height = f.height;
        list.push_back(c);
    }
    return list;
}

// Switches a video device to a packed size: in its current format when that has the size, else in
// the first format that has it.
int ChooseDeviceSize(HVCORE h, int packed) {
    const int width = packed & 0xFFFF, height = (packed >> 16) & 0xFFFF;
    const std::vector<VideoFormatChoice> formats = vcore_get_video_formats(h);
    const VideoFormatChoice current = vcore_get_video_format(h);
    const auto fits = [&](const VideoFormatChoice& f) { return f.width == width && f.height == height; };
    auto chosen = std::find_if(formats.begin(), formats.end(), [&](const VideoFormatChoice& f) {
        return fits(f) && f.fourcc == current.fourcc;
    });
    if (chosen == formats.end())
        chosen = std::find_if(formats.begin(), formats.end(), fits);
    return chosen == formats.end() ? -1 : vcore_set_video_format(h, *chosen);
}

NativeCameraInterface* NativeOf(HVCORE h) {
    return h && h->camera ? h->camera->NativeCamera() : nullptr;
}

} // namespace

std::vector<VcoreCapability> vcore_get_capability(HVCORE h) {
    const NativeCameraInterface* native = NativeOf(h);
    return native ? CapabilityList(native->model().resolutions) : DeviceSizeList(vcore_get_video_formats(h));
}

std::vector<VcoreCapability> vcore_get_stillimage_capability(HVCORE h) {
    const NativeCameraInterface* native = NativeOf(h);
    return native ? CapabilityList(native->model().stills) : std::vector<VcoreCapability>{};
}

int vcore_set_esize(HVCORE h, int index, int selector) {
    NativeCameraInterface* native = NativeOf(h);
    if (!native)
        return selector == 0 && h ? ChooseDeviceSize(h, index) : -1;
    if (selector != 0)
        return native->PutStillResolutionIndex(index);
    const int result = native->PutResolutionIndex(index);
    // The view learns the new size as from any size change of the source.
    const Resolution r = native->model().resolutions[std::size_t(native->GetResolutionIndex())];
    if (result >= 0 && h->viewWindow)
        PostScopeMessage(h->viewWindow, Params().msgSize, r.width, r.height);
    return result;
}

void vcore_set_scale(HVCORE h, double liveLength, const QString& liveLabel, double stillLength,
                     const QString& stillLabel, const QString& magnification) {
    if (!h)
        return;
    std::lock_guard lock(h->mutex);
    h->scaleBar.liveLength = liveLength;
    h->scaleBar.liveLabel = liveLabel;
    h->scaleBar.stillLength = stillLength;
    h->scaleBar.stillLabel = stillLabel;
    h->scaleBar.magnification = magnification;
}

void vcore_set_tick(HVCORE h, double tick) {
    if (!h)
        return;
    std::lock_guard lock(h->mutex);
    h->scaleBar.tick = tick;
}

VcoreScaleBar vcore_get_scale(HVCORE h) {
    if (!h)
        return {};
    std::lock_guard lock(h->mutex);
    return h->scaleBar;
}

void vcore_reset(HVCORE) {
    // The stand-in keeps no on-video drag state of its own.
}

int vcore_notify(HVCORE h, int, std::intptr_t, std::intptr_t) {
    return h ? 1 : 0;
}

int vcore_get_property(HVCORE h, QString* frames, QString* rate) {
    if (!h || h->state.load() != 2)
        return 0;
    // While recording, the rate shown is the rate going into the file, which a slow disk or encoder
    // holds below the camera's.
    const RecordingStatus recording = h->recorder.Status();
    std::lock_guard lock(h->mutex);
    if (frames)
        *frames = QString::number(h->frames);
    if (rate)
        *rate =
            QString::number(recording.recording && recording.written >= 2 ? recording.rate : h->fps, 'f', 1);
    return 1;
}

OrvipanCamera* vcore_get_network_camera(HVCORE h) {
    return h ? h->network.get() : nullptr;
}

void vcore_fail_next_start(int code) {
    std::lock_guard lock(library().mutex);
    library().failNextStart = code;
}

// ---- dark-field correction of sources without their own ------------------------------------------

namespace {

DarkFieldCorrector* DarkField(HVCORE h) {
    return h && h->camera && !h->camera->NativeCamera() ? &h->darkField : nullptr;
}

} // namespace

int vcore_get_negative(HVCORE h) {
    return DarkField(h) ? (h->negative.load() ? 1 : 0) : -1;
}

int vcore_put_negative(HVCORE h, int on) {
    if (!DarkField(h))
        return -1;
    h->negative = on != 0;
    return 0;
}

int vcore_is_dfc(HVCORE h) {
    return DarkField(h) && h->darkField.enabled() ? 1 : 0;
}

int vcore_has_dfc(HVCORE h) {
    return DarkField(h) && h->darkField.hasData() ? 1 : 0;
}

int vcore_dfc_enable(HVCORE h, int on) {
    DarkFieldCorrector* d = DarkField(h);
    if (!d)
        return -1;
    d->Enable(on != 0);
    return 0;
}

int vcore_dfc_capture(HVCORE h, int quantity) {
    DarkFieldCorrector* d = DarkField(h);
    if (!d)
        return -1;
    QObject* frameWindow = h->frameWindow;
    const int message = Params().msgDarkFieldProgress;
    d->StartCapture(quantity, [frameWindow, message](int taken, int requested) {
        if (frameWindow)
            PostScopeMessage(frameWindow, message, taken, requested);
    });
    return 0;
}

int vcore_dfc_import(HVCORE h, const std::filesystem::path& path) {
    DarkFieldCorrector* d = DarkField(h);
    int width = 0, height = 0;
    if (!d || !h->camera)
        return -1;
    const Resolution size = h->camera->VideoSize();
    width = size.width;
    height = size.height;
    return d->Import(path, width, height);
}

int vcore_dfc_export(HVCORE h, const std::filesystem::path& path) {
    DarkFieldCorrector* d = DarkField(h);
    return d ? d->Export(path) : -1;
}

// ---- the video format of video devices -------------------------------------------------------------

int vcore_set_video_format(HVCORE h, const VideoFormatChoice& choice) {
    VideoFormatList* formats = h && h->camera ? h->camera->VideoFormats() : nullptr;
    // A recording keeps the frame size it started with.
    if (!formats || h->recorder.Status().recording || !formats->Choose(choice))
        return -1;
    const Resolution size = h->camera->VideoSize();
    if (h->viewWindow)
        PostScopeMessage(h->viewWindow, Params().msgSize, size.width, size.height);
    return 0;
}

void vcore_set_greycalibration(HVCORE h, const QRect& area, QObject* receiver, int message) {
    if (h)
        h->greyLevel.Set(area, receiver, message);
}

int vcore_get_pixel(HVCORE h, const std::int32_t* points, int count, COLORREF16* samples,
                    std::uint16_t* maximum) {
    if (!h || count < 0 || (count > 0 && (!points || !samples)))
        return -1;
    FramePtr frame;
    {
        std::lock_guard lock(h->mutex);
        frame = h->latest; // shared: the capture thread replaces it, never writes into it
    }
    if (!frame)
        return -1;
    const int written = SampleFramePixels(*frame, points, count, samples);
    if (maximum)
        *maximum = written > 0 ? FrameValueMaximum(*frame) : 0;
    return written;
}

int vcore_livestack(HVCORE h, VcoreFrameFeed feed, VcoreStackedOutput* output) {
    if (!h)
        return -1;
    if (!feed) {
        h->liveStack.Detach();
        if (output)
            *output = nullptr;
        return 0;
    }
    VcoreStackedOutput shown = h->liveStack.Attach(std::move(feed));
    if (output)
        *output = std::move(shown);
    return 0;
}

int vcore_stitchedf(HVCORE h, VcoreFrameFeed feed) {
    if (!h)
        return -1;
    if (feed)
        h->compositeFeed.Attach(std::move(feed));
    else
        h->compositeFeed.Detach();
    return 0;
}
