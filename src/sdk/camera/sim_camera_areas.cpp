// The simulated camera's measuring areas, its one-push balances over them and its deep-sky model.

#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_camera_state.h"
#include "sdk/camera/sim_render_plan.h"

#include <algorithm>
#include <cmath>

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

bool SimulatedCamera::MeasureWhiteBalance(int* temperature, int* tint) const {
    const FramePtr frame = LatestFrame();
    if (!frame || !IsColour(*frame))
        return false;
    int t = 0, tn = 0, black = 0;
    GetWhiteBalance(&t, &tn);
    GetBlackLevel(&black);
    CameraAreaRect area;
    areaControls_.GetWhiteBalanceArea(&area);
    const cv::Rect inFrame = AreaInFrame(area, FrameLayout());
    if (inFrame.empty())
        return false;
    const cv::Vec3d mean = AreaMean(*frame, inFrame, SampleStep(inFrame));
    NeutralWhiteBalance(mean, black / 4095.0 * WhiteBalanceGains(t, tn), WhiteBalanceGains, &t, &tn);
    *temperature = t;
    *tint = tn;
    return true;
}

bool SimulatedCamera::NewestAreaMean(SimAreaKind kind, cv::Vec3d* bgr, bool* colour) const {
    const FramePtr frame = LatestFrame();
    if (!frame)
        return false;
    CameraAreaRect area;
    areaControls_.GetArea(kind, &area);
    const cv::Rect inFrame = AreaInFrame(area, FrameLayout());
    if (inFrame.empty())
        return false;
    *bgr = AreaMean(*frame, inFrame, SampleStep(inFrame));
    *colour = IsColour(*frame);
    return true;
}

int SimulatedCamera::BlackBalanceOnePush() {
    cv::Vec3d mean;
    bool colour = false;
    if (!NewestAreaMean(SimAreaKind::BlackBalance, &mean, &colour))
        return int(0x80004005);
    const int channels = colour ? 3 : 1;
    const double darkest = 4095.0 * *std::min_element(&mean[0], &mean[0] + channels);
    int black = 0;
    GetBlackLevel(&black);
    PutBlackLevel(std::clamp(int(std::lround(black - (darkest - kBlackTarget))), 0, 255));
    shared_->Notify(0x0004);
    return kOk;
}

double SimulatedCamera::ChannelGainFactor(int gain) {
    return std::exp2(gain / 127.0);
}

// Offsets that bring every channel of the black-balance area to the black target.
int SimulatedCamera::BlackBalanceOnePush(OnePushDone done) {
    cv::Vec3d bgr;
    bool colour = false;
    if (!NewestAreaMean(SimAreaKind::BlackBalance, &bgr, &colour))
        return int(0x80004005);
    std::uint32_t fourcc = 0;
    int bits = 8;
    readout_.GetRawFormat(&fourcc, &bits);
    const double maxCode = double((1 << bits) - 1);
    std::uint16_t rgb[3] = {};
    GetBlackBalance(rgb);
    for (int c = 0; c < 3; ++c) {
        const double mean = colour ? bgr[2 - c] : bgr[0];
        const double offset = rgb[c] + (mean - kBlackTarget / 4095.0) * maxCode;
        rgb[c] = std::uint16_t(std::clamp(std::lround(offset), 0l, long(maxCode)));
    }
    PutBlackBalance(rgb);
    if (done) // on the calling thread: a caller must not rely on which thread it is
        done();
    return kOk;
}

// Gains that make the white-balance area grey, with green kept as it is.
int SimulatedCamera::WhiteBalanceGainOnePush(OnePushDone done) {
    cv::Vec3d bgr;
    bool colour = false;
    if (!NewestAreaMean(SimAreaKind::WhiteBalance, &bgr, &colour) || !colour)
        return int(0x80004005);
    int t = 0, tint = 0, black = 0, rgb[3] = {};
    std::uint16_t offsets[3] = {};
    GetWhiteBalance(&t, &tint);
    GetBlackLevel(&black);
    GetWhiteBalanceGain(rgb);
    GetBlackBalance(offsets);
    std::uint32_t fourcc = 0;
    int bits = 8;
    readout_.GetRawFormat(&fourcc, &bits);
    const cv::Vec3d wb = WhiteBalanceGains(t, tint);
    double signal[3];
    for (int c = 0; c < 3; ++c) { // red, green, blue: the light above the black the camera adds
        const int k = 2 - c;
        signal[c] = bgr[k] - (black / 4095.0 * wb[k] - offsets[c] / double((1 << bits) - 1));
        if (signal[c] <= 1e-4)
            return int(0x80004005);
    }
    for (int c : {0, 2}) {
        const double factor = ChannelGainFactor(rgb[c]) * signal[1] / signal[c];
        rgb[c] = int(std::clamp(std::lround(127.0 * std::log2(factor)), -127l, 127l));
    }
    PutWhiteBalanceGain(rgb);
    if (done)
        done();
    return kOk;
}
