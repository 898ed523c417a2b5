/*
 * Plays a network camera on top of a native camera object, through free functions that take a
 * handle. Parameter reads and writes are routed by id: some go to the native camera's groups, some
 * to values kept in the handle, and the rest to the picture and white-balance tables. The device
 * record is a flat byte block, written by the Put helpers and decoded by the record's own
 * accessors, so both sides must agree on offsets. A still runs as an asynchronous job that takes
 * the frame, encodes it and calls back, with a busy flag admitting one at a time.
 */
#include "sdk/camera/net_camera.h"

#include "sdk/camera/sim_net_picture_params.h"
#include "sdk/camera/sim_net_white_balance.h"

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <cstring>

namespace {

// Stands for bad arguments, unknown ids and refused values; failures of the native camera are
// passed on with their own negative codes.
constexpr int kFail = -1;

// The length is bounded by the field, so text that fills it without a terminating zero does not
// run into the next field.
std::string TextAt(const NetCameraDevice& d, std::size_t at, std::size_t capacity) {
    const char* p = reinterpret_cast<const char*>(d.bytes.data() + at);
    return std::string(p, strnlen(p, capacity));
}

// Copied byte by byte because the record is a plain byte array, which gives no alignment for a
// direct 32-bit read.
std::uint32_t WordAt(const NetCameraDevice& d, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, d.bytes.data() + at, sizeof v);
    return v;
}

// Writes no terminator: the last byte of the field is left alone and the record must start zeroed,
// as a new NetCameraDevice does. Text that is too long is cut to capacity - 1 bytes.
void PutText(NetCameraDevice& d, std::size_t at, std::size_t capacity, const std::string& text) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(d.bytes.data() + at, text.data(), n);
}

void PutWord(NetCameraDevice& d, std::size_t at, std::uint32_t v) {
    std::memcpy(d.bytes.data() + at, &v, sizeof v);
}

// The first word is the inverse of Param::available, so 0 means the parameter can be used. The id
// is not checked here; id 3, for example, lands at 648 + 48 = 696.
void PutRange(NetCameraDevice& d, int id, std::int32_t min, std::int32_t max, std::int32_t def,
              std::int32_t unavailable = 0) {
    const std::int32_t entry[4] = {unavailable, min, max, def};
    std::memcpy(d.bytes.data() + NetCameraDevice::kParamsAt + 16 * std::size_t(id), entry, sizeof entry);
}

// An 8-bit blue-green-red picture of a frame (deep frames keep their top eight bits).
bool Colour8(const CameraFrame& f, cv::Mat& out) {
    if (f.format == PixelFormat::RGB24) {
        // The Mat constructor only wraps the frame's memory, so the clone gives the picture pixels
        // of its own. The const_cast is there because the constructor takes a non-const pointer;
        // nothing is written through it.
        out =
            cv::Mat(f.height, f.width, CV_8UC3, const_cast<std::uint8_t*>(f.pixels.data()), f.stride).clone();
        return true;
    }
    if (f.format == PixelFormat::RGB48) {
        const cv::Mat deep(f.height, f.width, CV_16UC3, const_cast<std::uint8_t*>(f.pixels.data()), f.stride);
        // At 12 bits the divisor is 16, so 4095 becomes 255.9, which convertTo rounds and
        // saturates to 255. The shift needs a bit depth of at least 8.
        deep.convertTo(out, CV_8U, 1.0 / (1 << (f.bitDepth - 8)));
        return true;
    }
    return false;
}

// The white-balance area as parameters: x, y, width, height in capture-size pixels (the camera keeps
// it in pixels of its current resolution).
struct AreaScale {
    double x = 1, y = 1; // capture pixels per resolution pixel
};

// The first resolution of the model serves as the capture size, as in Orvipan_get_CapSize. With a
// capture width of 4000 and a current width of 2000, x is 2.
AreaScale AreaScaleOf(const NativeCameraInterface& camera) {
    const CameraModel& m = camera.model();
    const Resolution cur = m.resolutions[std::size_t(camera.GetResolutionIndex())];
    const Resolution cap = m.resolutions.front();
    return {double(cap.width) / cur.width, double(cap.height) / cur.height};
}

int GetAreaParam(const NativeCameraInterface& camera, int id, int* value) {
    CameraAreaRect a;
    const int r = camera.areas().GetWhiteBalanceArea(&a);
    if (r < 0)
        return r;
    const AreaScale k = AreaScaleOf(camera);
    // Indexed by the distance from AreaX, so the four area ids must be consecutive, in the order
    // x, y, width, height. The camera's right and bottom edges become a width and a height.
    const double values[4] = {a.left * k.x, a.top * k.y, (a.right - a.left) * k.x, (a.bottom - a.top) * k.y};
    *value = int(std::lround(values[id - NetParam::AreaX]));
    return 0;
}

// The four values, once all have come, go to the camera as one area; the next area starts afresh.
int PutArea(NativeCameraInterface& camera, std::map<int, int>& params) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const auto it = params.find(NetParam::AreaX + i);
        if (it == params.end())
            return 0;
        v[i] = it->second;
    }
    // Erased before the camera is asked, so a refused area is dropped too and all four values must
    // be sent again.
    for (int i = 0; i < 4; ++i)
        params.erase(NetParam::AreaX + i);
    const AreaScale k = AreaScaleOf(camera);
    // With a scale of 2, x 100 and width 300 give left 50 and right 50 + 150 = 200. Position and
    // size are rounded separately.
    const int left = int(std::lround(v[0] / k.x)), top = int(std::lround(v[1] / k.y));
    return camera.areas().PutWhiteBalanceArea(
        {left, top, left + int(std::lround(v[2] / k.x)), top + int(std::lround(v[3] / k.y))});
}

} // namespace

std::string NetCameraDevice::Serial() const {
    return TextAt(*this, kSerialAt, kModelAt - kSerialAt);
}
std::string NetCameraDevice::Model() const {
    return TextAt(*this, kModelAt, kFlagsAt - kModelAt);
}
std::uint32_t NetCameraDevice::Flags() const {
    return WordAt(*this, kFlagsAt);
}
std::uint32_t NetCameraDevice::ZoneGrid() const {
    return WordAt(*this, kZoneGridAt);
}

NetCameraDevice::Param NetCameraDevice::ParamEntry(int id) const {
    const std::size_t at = kParamsAt + 16 * std::size_t(id);
    // An id outside the record yields the default entry, which reads as unavailable. The last id
    // that fits is 63, whose entry ends at 648 + 16 * 64 = 1672.
    if (id < 0 || at + 16 > kSize)
        return {};
    std::int32_t entry[4] = {};
    std::memcpy(entry, bytes.data() + at, sizeof entry);
    return {entry[0] == 0, entry[1], entry[2], entry[3]};
}

OrvipanCamera::OrvipanCamera(NativeCameraInterface& camera, std::string serial)
    : camera_(camera), serial_(std::move(serial)) {
    camera_.PutOption(CameraOption::PixelFormatId, 8); // the network camera streams colour
}

// Polls each listed parameter through the public getter and compares it with the value remembered
// from the previous call. A change made through Orvipan_put_Para is reported as well, since the
// comparison does not know who made it.
std::vector<std::pair<int, int>> OrvipanCamera::ChangedParams() {
    std::vector<std::pair<int, int>> changed;
    // The white balance moves after a one push the camera ran on its own.
    for (const int id :
         {NetParam::ExposureTime, NetParam::Gain, NetParam::AutoExposure, NetParam::WbTemperature,
          NetParam::WbTint, NetParam::WbRed, NetParam::WbGreen, NetParam::WbBlue}) {
        int value = 0;
        // A parameter that cannot be read now keeps its remembered value and is compared again on
        // a later call.
        if (Orvipan_get_Para(this, id, &value) < 0)
            continue;
        std::lock_guard lock(mutex_);
        // try_emplace inserts only when the id is new; that first sighting sets the baseline and
        // is not reported.
        const auto [it, first] = lastSeen_.try_emplace(id, value);
        if (!first && it->second != value) {
            it->second = value;
            changed.emplace_back(id, value);
        }
    }
    return changed;
}

// The job uses the handle through a raw pointer. Members declared after stillJob_, such as the
// busy flag, are destroyed before it, so the wait has to come here and not be left to the future's
// own destructor.
OrvipanCamera::~OrvipanCamera() {
    if (stillJob_.valid())
        stillJob_.wait();
}

int Orvipan_get_Device(HOrvipan h, NetCameraDevice* device) {
    if (!h || !device)
        return kFail;
    // Built in a local record that starts zeroed, which PutText relies on for its terminators, and
    // copied to the caller at the end.
    NetCameraDevice d;
    PutText(d, NetCameraDevice::kSerialAt, NetCameraDevice::kModelAt - NetCameraDevice::kSerialAt,
            h->serial_);
    std::string model;
    // The record holds single-byte text, so characters outside ASCII become question marks.
    for (wchar_t c : h->camera_.model().name)
        model += c < 128 ? char(c) : '?';
    PutText(d, NetCameraDevice::kModelAt, NetCameraDevice::kFlagsAt - NetCameraDevice::kModelAt, model);
    const std::uint32_t flags = h->deviceFlags_;
    PutWord(d, NetCameraDevice::kFlagsAt, flags);
    unsigned minUs = 0, maxUs = 0, defUs = 0;
    h->camera_.exposure().GetExposureRange(&minUs, &maxUs, &defUs);
    PutRange(d, NetParam::ExposureTime, std::int32_t(minUs), std::int32_t(maxUs), std::int32_t(defUs));
    int minGain = 0, maxGain = 0, defGain = 0;
    h->camera_.exposure().GetGainRange(&minGain, &maxGain, &defGain);
    PutRange(d, NetParam::Gain, minGain, maxGain, defGain);
    PutRange(d, NetParam::ExposureTarget, 16, 220, 120);
    PutRange(d, NetParam::AutoExposure, 0, 1, 1);
    // Only a camera that carries UVC has the auto-exposure priority.
    PutRange(d, NetParam::AutoExposurePriority, 0, 1, 0, (flags & NetCameraFlag::UvcOverNetwork) ? 0 : 1);
    for (const NetPictureParam& p : NetPictureParams())
        PutRange(d, p.id, p.minimum, p.maximum, p.defaultValue);
    PutRange(d, NetParam::Bandwidth, OrvipanCamera::kMinBandwidth, OrvipanCamera::kMaxBandwidth,
             OrvipanCamera::kMaxBandwidth);
    PutRange(d, NetParam::Sharpness, 0, OrvipanCamera::kMaxSharpness, OrvipanCamera::kDefaultSharpness);
    PutRange(d, NetParam::Denoise, 0, OrvipanCamera::kMaxDenoise, OrvipanCamera::kDefaultDenoise);
    std::size_t balanceCount = 0;
    const NetWhiteBalanceRange* balance = NetWhiteBalanceRanges(&balanceCount);
    for (std::size_t i = 0; i < balanceCount; ++i)
        PutRange(d, balance[i].id, balance[i].minimum, balance[i].maximum, balance[i].defaultValue);
    *device = d;
    return 0;
}

// Native getters return their own result codes, while values kept in the handle return 0.
// White-balance ids are tried last, after the picture table.
int Orvipan_get_Para(HOrvipan h, int id, int* value) {
    if (!h || !value)
        return kFail;
    switch (id) {
    case NetParam::ExposureTime: {
        unsigned us = 0;
        const int r = h->camera_.exposure().GetExposureTime(&us);
        *value = int(us);
        return r;
    }
    case NetParam::Gain:
        return h->camera_.exposure().GetGain(value);
    case NetParam::ExposureTarget:
        return h->camera_.exposure().GetExposureTarget(value);
    case NetParam::AutoExposure:
        return h->camera_.exposure().GetAutoExposure(value);
    case NetParam::AutoExposurePriority:
        // Tied to the same flag as the entry's availability in the device record, so the two
        // agree.
        if (!(h->deviceFlags_ & NetCameraFlag::UvcOverNetwork))
            return kFail;
        *value = h->lowLight_;
        return 0;
    case NetParam::StillGrey:
    case NetParam::StillVFlip:
    case NetParam::StillHFlip:
    case NetParam::StillNegative: {
        std::lock_guard lock(h->mutex_);
        // A still setting that was never put reads as 0.
        const auto it = h->stillParams_.find(id);
        *value = it == h->stillParams_.end() ? 0 : it->second;
        return 0;
    }
    case NetParam::AreaX:
    case NetParam::AreaY:
    case NetParam::AreaWidth:
    case NetParam::AreaHeight:
        // Reads the area the camera has in force, not values still waiting in stillParams_ for the
        // rest of their set.
        return GetAreaParam(h->camera_, id, value);
    case NetParam::VFlip:
        return h->camera_.geometry().GetVFlip(value);
    case NetParam::HFlip:
        return h->camera_.geometry().GetHFlip(value);
    case NetParam::Bandwidth:
        *value = h->bandwidth_;
        return 0;
    case NetParam::Sharpness:
        *value = h->sharpness_;
        return 0;
    case NetParam::Denoise:
        *value = h->denoise_;
        return 0;
    default:
        if (const NetPictureParam* p = FindNetPictureParam(id))
            return p->get(h->camera_, value);
        if (IsNetWhiteBalanceParam(id))
            return GetNetWhiteBalanceParam(h->camera_, id, h->automaticWb_, value);
        return kFail;
    }
}

// Switches are reduced to 0 or 1. Bandwidth, sharpness and denoise outside their range are refused
// and the old value stays; values for the native camera are passed on for it to judge.
int Orvipan_put_Para(HOrvipan h, int id, int value) {
    if (!h)
        return kFail;
    switch (id) {
    case NetParam::ExposureTime:
        return h->camera_.exposure().PutExposureTime(unsigned(value));
    case NetParam::Gain:
        return h->camera_.exposure().PutGain(value);
    case NetParam::ExposureTarget:
        return h->camera_.exposure().PutExposureTarget(value);
    case NetParam::AutoExposure:
        return h->camera_.exposure().PutAutoExposure(value ? 1 : 0);
    case NetParam::AutoExposurePriority:
        if (!(h->deviceFlags_ & NetCameraFlag::UvcOverNetwork))
            return kFail;
        h->lowLight_ = value ? 1 : 0;
        return 0;
    case NetParam::StillGrey:
    case NetParam::StillVFlip:
    case NetParam::StillHFlip:
    case NetParam::StillNegative: {
        std::lock_guard lock(h->mutex_);
        h->stillParams_[id] = value ? 1 : 0;
        return 0;
    }
    case NetParam::AreaX:
    case NetParam::AreaY:
    case NetParam::AreaWidth:
    case NetParam::AreaHeight: {
        // Held through PutArea as well, so that storing a value, finding the set complete and
        // clearing it happen as one step when several threads write.
        std::lock_guard lock(h->mutex_);
        h->stillParams_[id] = value;
        return PutArea(h->camera_, h->stillParams_);
    }
    case NetParam::Bandwidth:
        if (value < OrvipanCamera::kMinBandwidth || value > OrvipanCamera::kMaxBandwidth)
            return kFail;
        h->bandwidth_ = value;
        return 0;
    case NetParam::Sharpness:
        if (value < 0 || value > OrvipanCamera::kMaxSharpness)
            return kFail;
        h->sharpness_ = value;
        return 0;
    case NetParam::Denoise:
        if (value < 0 || value > OrvipanCamera::kMaxDenoise)
            return kFail;
        h->denoise_ = value;
        return 0;
    default:
        if (const NetPictureParam* p = FindNetPictureParam(id))
            return p->put(h->camera_, value);
        if (IsNetWhiteBalanceParam(id))
            return PutNetWhiteBalanceParam(h->camera_, id, value, h->deviceFlags_, h->automaticWb_);
        return kFail;
    }
}

int Orvipan_get_CapSize(HOrvipan h, int* width, int* height) {
    if (!h || !width || !height)
        return kFail;
    const Resolution cap = h->camera_.model().resolutions.front();
    *width = cap.width;
    *height = cap.height;
    return 0;
}

int Orvipan_Capture(HOrvipan h, void* first, OrvipanStillCallback callback, int target) {
    if (!h || !callback)
        return kFail;
    // The exchange tests and sets the flag in one step, so of two simultaneous callers just one
    // goes on.
    if (h->stillBusy_.exchange(true))
        return kFail; // one still at a time
    if (h->stillJob_.valid())
        h->stillJob_.wait(); // the last one has handed its still over and is just ending
    // The async policy forces a separate thread; a deferred job would not run until someone waited
    // on the future.
    h->stillJob_ = std::async(std::launch::async, [h, first, callback = std::move(callback), target] {
        std::vector<std::uint8_t> jpeg;
        BITMAPINFOHEADER header{};
        cv::Mat picture;
        const std::shared_ptr<CameraFrame> still = h->camera_.TakeStill();
        // Without a frame, or with a format Colour8 does not convert, the callback still runs,
        // with a byte count of 0 and a null header.
        if (still && Colour8(*still, picture)) {
            cv::imencode(".jpg", picture, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
            header.biSize = sizeof header;
            header.biWidth = picture.cols;
            header.biHeight = picture.rows;
            header.biPlanes = 1;
            header.biBitCount = 24;
            header.biCompression = kJpegCompression;
            header.biSizeImage = DWORD(jpeg.size());
        }
        // The header is already filled in, so its biSizeImage keeps the full size while the
        // callback receives a count of 16.
        if (h->corrupt_ && jpeg.size() > 16)
            jpeg.resize(16); // a broken transfer: the start of the stream only
        // From here another thread's capture passes the busy test, but it waits for this job,
        // callback included, before starting its own.
        h->stillBusy_ = false;
        // Bytes and header live in this job, so the callback must copy whatever it wants to keep.
        // A zero biSize marks a header that was never filled in.
        callback(first, jpeg.data(), jpeg.size(), header.biSize ? &header : nullptr, target);
    });
    return 0;
}
