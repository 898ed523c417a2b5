// The simulated camera's measuring areas, its one-push balances over them and its deep-sky model.

#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_render_plan.h"

#include <algorithm>

namespace {

constexpr int kOk = 0;
// One-push black balance brings the darkest channel of its area to this level (of 4095).
constexpr double kBlackTarget = 16;

// Every pixel of small areas, a sparse grid of large ones.
int SampleStep(const cv::Rect& r) {
    return std::clamp(std::min(r.width, r.height) / 64, 1, 16);
}

bool IsColour(const CameraFrame& f) {
    return f.format == PixelFormat::RGB24 || f.format == PixelFormat::RGB48;
}

} // namespace

CameraModel SimulatedCamera::DeepSkyModel() {
    CameraModel m = AstronomyModel();
    m.name = L"Simulated Deep-Sky Camera";
    m.resolutions = {{5472, 3648}, {2736, 1824}, {1824, 1216}};
    m.stills = {{5472, 3648}};
    m.pixelSizeUm = 2.4;
    m.maxBitDepth = 16;
    // A 20-megapixel sensor that reads 19 frames a second behind a USB 3 link of about 380 MB/s:
    // RAW16 of the whole sensor (40 MB a frame) comes at 9.5 frames a second, RAW8 at 19.
    m.fullFrameRate = 19;
    m.linkBytesPerSecond = 380e6;
    return m;
}

int SimulatedCamera::GetArea(SimAreaKind kind, CameraAreaRect* area) const {
    if (!area)
        return int(0x80070057);
    const Resolution res = model_.resolutions[std::size_t(GetResolutionIndex())];
    *area = areas_.Get(kind, res.width, res.height);
    return kOk;
}

int SimulatedCamera::PutArea(SimAreaKind kind, const CameraAreaRect& area) {
    const Resolution res = model_.resolutions[std::size_t(GetResolutionIndex())];
    return areas_.Put(kind, area, res.width, res.height);
}

int SimulatedCamera::GetWhiteBalanceArea(CameraAreaRect* area) const {
    return GetArea(SimAreaKind::WhiteBalance, area);
}

int SimulatedCamera::PutWhiteBalanceArea(const CameraAreaRect& area) {
    return PutArea(SimAreaKind::WhiteBalance, area);
}

int SimulatedCamera::GetExposureArea(CameraAreaRect* area) const {
    return GetArea(SimAreaKind::Exposure, area);
}

int SimulatedCamera::PutExposureArea(const CameraAreaRect& area) {
    return PutArea(SimAreaKind::Exposure, area);
}

int SimulatedCamera::GetBlackBalanceArea(CameraAreaRect* area) const {
    return GetArea(SimAreaKind::BlackBalance, area);
}

int SimulatedCamera::PutBlackBalanceArea(const CameraAreaRect& area) {
    return PutArea(SimAreaKind::BlackBalance, area);
}

bool SimulatedCamera::MeasureWhiteBalance(int* temperature, int* tint) const {
    const FramePtr frame = LatestFrame();
    if (!frame || !IsColour(*frame))
        return false;
    int t = 0, tn = 0, black = 0;
    GetWhiteBalance(&t, &tn);
    GetBlackLevel(&black);
    CameraAreaRect area;
    GetWhiteBalanceArea(&area);
    const cv::Rect inFrame = AreaInFrame(area, FrameLayout());
    if (inFrame.empty())
        return false;
    const cv::Vec3d mean = AreaMean(*frame, inFrame, SampleStep(inFrame));
    NeutralWhiteBalance(mean, black / 4095.0 * WhiteBalanceGains(t, tn), WhiteBalanceGains, &t, &tn);
    *temperature = t;
    *tint = tn;
    return true;
}

int SimulatedCamera::BlackBalanceOnePush() {
    const FramePtr frame = LatestFrame();
    if (!frame)
        return int(0x80004005);
    CameraAreaRect area;
    GetBlackBalanceArea(&area);
    const cv::Rect inFrame = AreaInFrame(area, FrameLayout());
    if (inFrame.empty())
        return int(0x80004005);
    const cv::Vec3d mean = AreaMean(*frame, inFrame, SampleStep(inFrame));
    const int channels = IsColour(*frame) ? 3 : 1;
    const double darkest = 4095.0 * *std::min_element(&mean[0], &mean[0] + channels);
    int black = 0;
    GetBlackLevel(&black);
    PutBlackLevel(std::clamp(int(std::lround(black - (darkest - kBlackTarget))), 0, 255));
    Notify(0x0004);
    return kOk;
}
