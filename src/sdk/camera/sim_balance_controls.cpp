/*
 * Keeps the simulated camera's colour and black settings in the shared state and computes new ones
 * from the newest frame. A one push fetches the frame, maps its measuring area through the current
 * layout, averages it, and works out the setting relative to the values now in force, since the
 * frame was taken under them. Results go back under mutex_, and callbacks and notifications run
 * after that lock is released. Measured channels come in blue, green, red order, while the gain
 * and offset arrays are red, green, blue.
 */
#include "sdk/camera/sim_balance_controls.h"

#include "sdk/camera/sim_area_controls.h"
#include "sdk/camera/sim_camera_state.h"
#include "sdk/camera/sim_readout_controls.h"
#include "sdk/camera/sim_render_plan.h"

#include <algorithm>
#include <cmath>

using namespace sim_camera_detail;

namespace {

// The tint the control groups see as neutral.
constexpr int kNeutralTint = 1000;
// One-push black balance brings the darkest channel of its area to this level (of 4095).
constexpr double kBlackTarget = 16;

// Every pixel of small areas, a sparse grid of large ones.
int SampleStep(const cv::Rect& r) {
    // The shorter side decides: 100 pixels give step 1, 480 give 7, and 2000 would give 31 but
    // stop at 16.
    return std::clamp(std::min(r.width, r.height) / 64, 1, 16);
}

bool IsColour(const CameraFrame& f) {
    return f.format == PixelFormat::RGB24 || f.format == PixelFormat::RGB48;
}

} // namespace

// The area and read-out controls are held by reference, so they must outlive this object.
SimBalanceControls::SimBalanceControls(SimCameraShared& shared, SimSceneKind scene,
                                       const SimAreaControls& areas, const SimReadoutControls& readout,
                                       NewestFrame newestFrame, FrameLayout layout)
    : SimCameraPart(shared), scene_(scene), areas_(areas), readout_(readout),
      newestFrame_(std::move(newestFrame)), layout_(std::move(layout)) {}

SIM_CAMERA_GET(SimBalanceControls, GetBlackLevel, int, blackLevel)
SIM_CAMERA_PUT_RANGE(SimBalanceControls, PutBlackLevel, blackLevel, 0, 255)

int SimBalanceControls::GetWhiteBalance(int* temperature, int* tint) const {
    std::lock_guard lock(mutex_);
    if (temperature)
        *temperature = state_->wbTemperature;
    if (tint)
        *tint = state_->wbTint;
    return kOk;
}

int SimBalanceControls::PutWhiteBalance(int temperature, int tint) {
    // Both values are checked before either is stored, so a bad tint does not leave a new
    // temperature behind.
    if (temperature < 2000 || temperature > 15000 || tint < -500 || tint > 500)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->wbTemperature = temperature;
    state_->wbTint = tint;
    return kOk;
}

int SimBalanceControls::GetTempTint(int* temperature, int* tint) const {
    int t = 0, tn = 0;
    GetWhiteBalance(&t, &tn);
    if (temperature)
        *temperature = t;
    if (tint)
        *tint = tn + kNeutralTint;
    return kOk;
}

int SimBalanceControls::PutTempTint(int temperature, int tint) {
    // The range check happens after the shift, so tints 500 to 1500 are accepted here and 1000 is
    // stored as 0.
    return PutWhiteBalance(temperature, tint - kNeutralTint);
}

int SimBalanceControls::TempTintOnePush(TempTintDone done) {
    WhiteBalanceOnePush();
    int t = 0, tint = 0;
    GetTempTint(&t, &tint);
    // Runs on the calling thread before this method returns, with the values just stored and the
    // tint on the scale where 1000 is neutral.
    if (done)
        done(t, tint);
    return kOk;
}

int SimBalanceControls::WhiteBalanceOnePush() {
    // Without a colour frame to measure, the light is taken as the scene's: halogen-warm on the slide.
    int temperature = scene_ == SimSceneKind::MicroscopeSlide ? 3900 : 6503, tint = 0;
    // The result can be ignored: on false both variables keep the scene's defaults set above.
    MeasureWhiteBalance(&temperature, &tint);
    {
        // The inner scope ends the lock before Notify, so a listener that reads the settings back
        // does not meet it held.
        std::lock_guard lock(mutex_);
        state_->wbTemperature = temperature;
        state_->wbTint = tint;
    }
    shared_.Notify(0x0004);
    return kOk;
}

int SimBalanceControls::GetBlackBalance(std::uint16_t* rgb) const {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(state_->blackBalance, 3, rgb);
    return kOk;
}

int SimBalanceControls::PutBlackBalance(const std::uint16_t* rgb) {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(rgb, 3, state_->blackBalance);
    return kOk;
}

int SimBalanceControls::GetWhiteBalanceGain(int* rgb) const {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(state_->channelGain, 3, rgb);
    return kOk;
}

int SimBalanceControls::PutWhiteBalanceGain(const int* rgb) {
    // The limits match what ChannelGainFactor maps to a factor between one half and two.
    if (!rgb || std::any_of(rgb, rgb + 3, [](int g) { return g < -127 || g > 127; }))
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(rgb, 3, state_->channelGain);
    return kOk;
}

bool SimBalanceControls::MeasureWhiteBalance(int* temperature, int* tint) const {
    const FramePtr frame = newestFrame_();
    if (!frame || !IsColour(*frame))
        return false;
    int t = 0, tn = 0, black = 0;
    GetWhiteBalance(&t, &tn);
    GetBlackLevel(&black);
    CameraAreaRect area;
    areas_.GetWhiteBalanceArea(&area);
    const cv::Rect inFrame = AreaInFrame(area, layout_());
    if (inFrame.empty())
        return false;
    const cv::Vec3d mean = AreaMean(*frame, inFrame, SampleStep(inFrame));
    // The black level is multiplied by the white-balance gains along with the light, so the offset
    // to remove differs per channel. If the area is too dark to judge, t and tn keep the current
    // balance, and the method still returns true.
    NeutralWhiteBalance(mean, black / 4095.0 * WhiteBalanceGains(t, tn), WhiteBalanceGains, &t, &tn);
    *temperature = t;
    *tint = tn;
    return true;
}

bool SimBalanceControls::NewestAreaMean(SimAreaKind kind, cv::Vec3d* bgr, bool* colour) const {
    const FramePtr frame = newestFrame_();
    if (!frame)
        return false;
    CameraAreaRect area;
    areas_.GetArea(kind, &area);
    const cv::Rect inFrame = AreaInFrame(area, layout_());
    if (inFrame.empty())
        return false;
    *bgr = AreaMean(*frame, inFrame, SampleStep(inFrame));
    *colour = IsColour(*frame);
    return true;
}

int SimBalanceControls::BlackBalanceOnePush() {
    cv::Vec3d mean;
    bool colour = false;
    if (!NewestAreaMean(SimAreaKind::BlackBalance, &mean, &colour))
        return int(0x80004005);
    const int channels = colour ? 3 : 1;
    // A grey frame has the same value in all channels, so looking at one is enough.
    const double darkest = 4095.0 * *std::min_element(&mean[0], &mean[0] + channels);
    int black = 0;
    GetBlackLevel(&black);
    // Shifts the level by the distance to the target: level 60 with a darkest channel of 50
    // becomes 60 - (50 - 16) = 26. The clamp keeps the value within what PutBlackLevel accepts.
    PutBlackLevel(std::clamp(int(std::lround(black - (darkest - kBlackTarget))), 0, 255));
    shared_.Notify(0x0004);
    return kOk;
}

double SimBalanceControls::ChannelGainFactor(int gain) {
    // Gain 0 leaves the channel alone, 127 doubles it and -127 halves it.
    return std::exp2(gain / 127.0);
}

// Offsets that bring every channel of the black-balance area to the black target.
int SimBalanceControls::BlackBalanceOnePush(OnePushDone done) {
    cv::Vec3d bgr;
    bool colour = false;
    if (!NewestAreaMean(SimAreaKind::BlackBalance, &bgr, &colour))
        return int(0x80004005);
    std::uint32_t fourcc = 0;
    int bits = 8;
    readout_.GetRawFormat(&fourcc, &bits);
    // Offsets are counted in codes of the raw format, so the same fraction is a larger number at
    // more bits: 255 is full scale at 8 bits, 4095 at 12.
    const double maxCode = double((1 << bits) - 1);
    std::uint16_t rgb[3] = {};
    GetBlackBalance(rgb);
    for (int c = 0; c < 3; ++c) {
        const double mean = colour ? bgr[2 - c] : bgr[0];
        // The measured mean already has the current offset taken off, so only the remaining excess
        // is added. At 12 bits, offset 10 and a mean of 40 codes give 10 + (40 - 16) = 34.
        const double offset = rgb[c] + (mean - kBlackTarget / 4095.0) * maxCode;
        rgb[c] = std::uint16_t(std::clamp(std::lround(offset), 0l, long(maxCode)));
    }
    PutBlackBalance(rgb);
    // This form and the gain one push report through the callback and do not call Notify.
    if (done) // on the calling thread: a caller must not rely on which thread it is
        done();
    return kOk;
}

// Gains that make the white-balance area grey, with green kept as it is.
int SimBalanceControls::WhiteBalanceGainOnePush(OnePushDone done) {
    cv::Vec3d bgr;
    bool colour = false;
    // A grey frame is refused, because it carries no colour difference to correct.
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
        // Takes off the amplified black level and adds back the balance offset that had been
        // subtracted, leaving the light alone.
        signal[c] = bgr[k] - (black / 4095.0 * wb[k] - offsets[c] / double((1 << bits) - 1));
        // A channel with almost no light would make the ratio below meaningless or infinite.
        // Returning here leaves the stored gains untouched.
        if (signal[c] <= 1e-4)
            return int(0x80004005);
    }
    for (int c : {0, 2}) {
        // The signal was measured under the current gain, so that gain is multiplied by the
        // missing ratio. From gain 0, green 0.3 against red 0.2 gives 1.5, and 127 * log2(1.5)
        // rounds to 74.
        const double factor = ChannelGainFactor(rgb[c]) * signal[1] / signal[c];
        // A ratio beyond the range ends at the limit, so the area may stay slightly tinted but
        // PutWhiteBalanceGain accepts the result.
        rgb[c] = int(std::clamp(std::lround(127.0 * std::log2(factor)), -127l, 127l));
    }
    PutWhiteBalanceGain(rgb);
    if (done)
        done();
    return kOk;
}
