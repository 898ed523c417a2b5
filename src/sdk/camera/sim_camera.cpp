#include "sdk/camera/sim_camera.h"

#include "sdk/camera/sim_autofocus.h"
#include "sdk/camera/sim_frame_render.h"
#include "sdk/camera/sim_pace.h"
#include "sdk/camera/sim_sharpen.h"
#include "sdk/camera/sim_tec.h"

#include <cstdio>

#include "image/packed_dib.h"
#include "platform/win32_types.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kOk = 0;
constexpr int kInvalidArg = int(0x80070057);
constexpr int kNotImplemented = int(0x80004001);

constexpr double kAmbientC = 25.0;
constexpr double kCoolingTimeConstantS = 20.0;
constexpr double kMaxCoolingDeltaC = 35.0;
constexpr double kSceneScale = 0.75; // scene pixels per full-sensor pixel

// Bytes a pixel takes on the link in the chosen pixel format and depth.
template <class S> int SimBytesPerPixel(const S& s) {
    const bool raw = s.pixelFormatId != 8;
    const bool deep = s.bitDepthOption != 0 || (raw && s.pixelFormatId != 0);
    return (raw ? 1 : 3) * (deep ? 2 : 1);
}

int OptionResult(std::optional<SimOptionResult> result) {
    if (!result || *result == SimOptionResult::NotImplemented)
        return kNotImplemented;
    return *result == SimOptionResult::Ok ? kOk : kInvalidArg;
}

} // namespace

struct SimulatedCamera::State {
    int resolutionIndex = 0;
    int stillIndex = 0;
    bool autoExposure = true;
    int exposureTarget = 120;
    unsigned exposureUs = 20000;
    int gain = 100;
    unsigned aeMaxTimeUs = 350000;
    int aeMaxGain = 500;
    int aePolicy = 1;
    int aeThreshold = 5;
    int wbTemperature = 6503;
    int wbTint = 0;
    int blackLevel = 16;
    int hue = 0, saturation = 128, brightness = 0, contrast = 0, gamma = 100;
    bool greyMode = false;
    bool negative = false;
    bool hflip = false, vflip = false;
    CameraRoi roi;
    int powerLine = 1;
    bool coolerOn = false;
    short targetTenths = -100;
    int fanSpeed = 1;
    int bitDepthOption = 0;
    int triggerMode = 0;
    int pendingTriggers = 0;
    unsigned triggerExposureUs = 20000;        // the exposure of triggered frames; exposureUs is video's
    std::uint16_t blackBalance[3] = {0, 0, 0}; // red, green, blue, in output codes
    int channelGain[3] = {0, 0, 0};            // red, green, blue, -127..127
    // The hardware sequencer: its length (step 0 is the trigger settings), each step's exposure and
    // gain, and the step the next triggered frame takes.
    int sequencerLength = 1;
    std::map<int, std::pair<unsigned, int>> sequencerSteps;
    int sequencerStep = 0;
    int triggerSource = 0;                      // the I/O input external pulses arrive on
    int burstCount = 1;                         // frames an external pulse takes
    std::chrono::milliseconds pulseInterval{0}; // the external pulse generator; 0 is off
    int binning = 1;
    int rotation = 0;
    int pixelFormatId = 8;
    int focusPosition = 500;
    int focusMode = 0;
    bool sequencer = false;
    double stageX = 0, stageY = 0;
    int guideDirection = -1; // the running ST4 pulse's direction, -1 when none runs
    std::chrono::steady_clock::time_point guideMoved, guideEnd;
    // The cooler's state at its last change, from which the temperature now follows.
    double tempAtChangeC = kAmbientC;
    std::chrono::steady_clock::time_point tempChange = std::chrono::steady_clock::now();
    std::map<std::pair<int, int>, int> io;
    unsigned frameMultiplier = 1; // exposures summed into one delivered frame
    // Read-out pace, conversion gain, sharpening and how binned pixels combine.
    SimPaceSettings pace;
    bool binningAverage = false;
    bool skip = false; // reduced resolutions skip sensor pixels instead of binning them
    // The focus motor: where autofocus sends it, where it was for the newest live frame, and where
    // the scene is sharp.
    int focusTarget = 500;
    int renderedFocus = 500;
    int inFocus = 500;
    SimAutofocus autofocus;
};

// The two default cameras are plain cameras, adjusted from the side bar's own exposure group; a
// trigger capability would hand them to the trigger groups instead (the trigger camera is separate).
CameraModel SimulatedCamera::MicroscopeModel() {
    CameraModel m;
    m.name = L"Simulated Microscope Camera";
    m.flags = CameraCaps::Temperature | CameraCaps::Raw12 | CameraCaps::Rgb888 | CameraCaps::Raw8 |
              CameraCaps::Autofocus;
    m.resolutions = {{2592, 1944}, {1296, 972}, {864, 648}};
    m.stills = {{2592, 1944}, {1296, 972}};
    m.pixelSizeUm = 2.2;
    m.maxBitDepth = 12;
    m.ioLineCount = 4;
    m.flags |= CameraCaps::FocusModes;
    return m;
}

CameraModel SimulatedCamera::AstronomyModel() {
    CameraModel m;
    m.name = L"Simulated Cooled Astronomy Camera";
    m.flags = CameraCaps::Cooler | CameraCaps::CoolerSwitch | CameraCaps::Fan | CameraCaps::Temperature |
              CameraCaps::St4 | CameraCaps::Raw16 | CameraCaps::Rgb888 | CameraCaps::Raw8;
    m.resolutions = {{3096, 2080}, {1548, 1040}};
    m.stills = {{3096, 2080}};
    m.pixelSizeUm = 2.4;
    m.maxBitDepth = 16;
    m.ioLineCount = 2;
    m.maxFanSpeed = 3;
    m.flags |= CameraCaps::SettableBlackLevel;
    return m;
}

SimulatedCamera::SimulatedCamera(CameraModel model, SimSceneKind scene, std::uint32_t seed)
    : model_(std::move(model)), scene_(std::make_unique<SimScene>(scene, 0, seed)),
      state_(std::make_unique<State>()), seed_(NoiseHash(seed)) {
    state_->focusPosition = kInFocus;
    state_->focusTarget = state_->renderedFocus = state_->inFocus = kInFocus;
    if (scene == SimSceneKind::StarField) {
        state_->exposureUs = 200000;
        state_->gain = 300;
        state_->autoExposure = false;
    }
}

SimulatedCamera::~SimulatedCamera() {
    Stop();
}

bool SimulatedCamera::Start(FrameCallback onFrame) {
    if (running_)
        return false;
    {
        std::lock_guard lock(mutex_);
        onFrame_ = std::move(onFrame);
        frameNumber_ = 0;
    }
    running_ = true;
    thread_ = std::thread(&SimulatedCamera::StreamLoop, this);
    return true;
}

void SimulatedCamera::Stop() {
    if (!running_.exchange(false))
        return;
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SimulatedCamera::SetEventCallback(EventCallback cb) {
    std::lock_guard lock(mutex_);
    onEvent_ = std::move(cb);
}

int SimulatedCamera::HandleEvent(unsigned code) {
    lastHandledEvent_ = code;
    return kOk;
}

void SimulatedCamera::Notify(unsigned code) {
    EventCallback cb;
    {
        std::lock_guard lock(mutex_);
        cb = onEvent_;
    }
    if (cb)
        cb(code);
}

std::chrono::microseconds SimulatedCamera::FrameInterval(const State& s) const {
    // Smaller frames read out faster; a link slower than the sensor sets the pace instead.
    const double frameUs =
        PacedFrameUs(s.pace, ReadoutUs(s), double(ExposureOf(s))) * std::max(1u, s.frameMultiplier);
    return std::chrono::microseconds(std::int64_t(frameUs));
}

double SimulatedCamera::ReadoutUs(const State& s) const {
    const Resolution full = model_.resolutions.front();
    const Resolution cur = model_.resolutions[std::size_t(s.resolutionIndex)];
    const double pixels = double(cur.width) * cur.height;
    double readoutUs = 1e6 / model_.fullFrameRate * pixels / (double(full.width) * full.height);
    if (model_.linkBytesPerSecond > 0)
        readoutUs = std::max(readoutUs, 1e6 * pixels * SimBytesPerPixel(s) / model_.linkBytesPerSecond);
    return PacedReadoutUs(s.pace, readoutUs);
}

// Triggered frames use the trigger exposure time, free-running ones the video exposure time.
unsigned SimulatedCamera::ExposureOf(const State& s) {
    if (s.triggerMode == 0)
        return s.exposureUs;
    const auto step = s.sequencer ? s.sequencerSteps.find(s.sequencerStep) : s.sequencerSteps.end();
    return step != s.sequencerSteps.end() ? step->second.first : s.triggerExposureUs;
}

int SimulatedCamera::GainOf(const State& s) {
    const bool stepped = s.triggerMode != 0 && s.sequencer;
    const auto step = stepped ? s.sequencerSteps.find(s.sequencerStep) : s.sequencerSteps.end();
    return step != s.sequencerSteps.end() ? step->second.second : s.gain;
}

void SimulatedCamera::StreamLoop() {
    auto next = std::chrono::steady_clock::now();
    auto nextPulse = next;
    while (running_) {
        bool triggered = false;
        {
            std::unique_lock lock(mutex_);
            triggered = state_->triggerMode != 0;
            if (triggered) {
                const auto now = std::chrono::steady_clock::now();
                const bool pulses = state_->triggerMode == 2 && state_->pulseInterval.count() > 0;
                if (pulses && now >= nextPulse) { // an external pulse takes its burst of frames
                    nextPulse = now + state_->pulseInterval;
                    if (state_->pendingTriggers < kTriggerContinuous)
                        state_->pendingTriggers += state_->burstCount;
                }
                wake_.wait_for(lock, std::chrono::milliseconds(pulses ? 5 : 50),
                               [&] { return !running_ || state_->pendingTriggers > 0; });
                if (!running_ || state_->pendingTriggers == 0)
                    continue;
                if (state_->pendingTriggers != kTriggerContinuous)
                    --state_->pendingTriggers;
            } else {
                wake_.wait_until(lock, next, [&] { return !running_; });
                if (!running_)
                    break;
                next += FrameInterval(*state_);
                const auto now = std::chrono::steady_clock::now();
                if (next < now) // fell behind: do not try to catch up with a burst
                    next = now;
            }
        }
        std::shared_ptr<CameraFrame> frame = RenderFrameWhile(false, &running_);
        if (!running_)
            break; // stopped while drawing: the frame is incomplete and nobody waits for it
        if (!frame)
            continue; // every buffer still held by a slow consumer: this frame is dropped
        UpdateAutoExposure(*frame);
        StepAutofocus(*frame);
        DeliverExtras(frame);
        ring_.Publish(frame);
        FrameCallback cb;
        {
            std::lock_guard lock(mutex_);
            cb = onFrame_;
        }
        if (cb)
            cb(frame);
        if (triggered) {
            {
                std::lock_guard lock(mutex_);
                state_->sequencerStep = (state_->sequencerStep + 1) % std::max(1, state_->sequencerLength);
            }
            Notify(CameraEventCode::TriggerFrameDone);
        }
    }
}

double SimulatedCamera::SensorTemperature(std::chrono::steady_clock::time_point now) const {
    const State& s = *state_;
    const double goal =
        s.coolerOn ? std::max(s.targetTenths / 10.0, kAmbientC - kMaxCoolingDeltaC) : kAmbientC;
    const double elapsed = std::chrono::duration<double>(now - s.tempChange).count();
    return goal + (s.tempAtChangeC - goal) * std::exp(-elapsed / kCoolingTimeConstantS);
}

SimRenderKey SimulatedCamera::RenderKey(const State& s, bool still, double temperatureC) const {
    const Resolution full = model_.resolutions.front();
    const Resolution res =
        still ? model_.stills[std::size_t(s.stillIndex)] : model_.resolutions[std::size_t(s.resolutionIndex)];
    const double scale = double(res.width) / full.width; // output pixels per full-sensor pixel

    // Region of the full sensor that the frame shows.
    cv::Rect region(0, 0, full.width, full.height);
    if (!still && s.roi.width > 0 && s.roi.height > 0)
        region = cv::Rect(s.roi.x, s.roi.y, s.roi.width, s.roi.height) & region;
    SimRenderKey key;
    key.binning = still ? 1 : std::max(1, s.binning);
    key.size = {std::max(1, int(region.width * scale) / key.binning),
                std::max(1, int(region.height * scale) / key.binning)};
    key.sceneRegion = {int(std::lround(s.stageX + region.x * kSceneScale)),
                       int(std::lround(s.stageY + region.y * kSceneScale)),
                       std::max(1, int(region.width * kSceneScale)),
                       std::max(1, int(region.height * kSceneScale))};
    key.sensorOrigin = region.tl();
    key.sensorStep = std::max(1, int(std::lround(key.binning / scale)));
    key.sensorSize = {full.width, full.height};
    // Defocused away from the focus position; the scene blurs in quarter-pixel steps.
    key.defocusQuarters = int(std::lround(std::abs(s.focusPosition - s.inFocus) * 0.04 * 4));
    key.exposureUs = ExposureOf(s) * std::max(1u, s.frameMultiplier);
    // Low conversion gain and averaged binning both lower the signal per electron.
    const double averaged = s.binningAverage ? 1.0 / (key.binning * key.binning) : 1.0;
    key.gain = std::max(1, int(std::lround(GainOf(s) * ConversionGainFactor(s.pace) * averaged)));
    key.blackLevel = s.blackLevel;
    key.wbTemperature = s.wbTemperature;
    key.wbTint = s.wbTint;
    key.contrast = s.contrast;
    key.brightness = s.brightness;
    key.saturation = s.saturation;
    key.gamma = s.gamma;
    key.negative = s.negative;
    key.hflip = s.hflip;
    key.vflip = s.vflip;
    key.rotation = still ? 0 : s.rotation % 360;
    const bool raw = s.pixelFormatId != 8;
    const bool mono = (model_.flags & CameraCaps::Monochrome) || s.greyMode;
    key.output = raw ? SimOutputKind::Raw : mono ? SimOutputKind::Grey : SimOutputKind::Colour;
    key.bits = OutputBits(s);
    const double maxCode = double((1 << key.bits) - 1);
    for (int c = 0; c < 3; ++c) { // the key's channels run blue, green, red
        key.blackOffsets[std::size_t(c)] = s.blackBalance[2 - c] / maxCode;
        key.channelGains[std::size_t(c)] = ChannelGainFactor(s.channelGain[2 - c]);
    }
    key.sharpening = s.pace.sharpening;
    key.toneMapping = s.pace.toneMapping;
    key.temperatureHalves = int(std::lround(temperatureC * 2));
    return key;
}

std::shared_ptr<const SimRenderPlan> SimulatedCamera::PlanFor(const SimRenderKey& key, bool still) {
    std::lock_guard lock(planMutex_);
    std::shared_ptr<const SimRenderPlan>& cached = still ? stillPlan_ : livePlan_;
    if (!cached || !(cached->key == key))
        cached = BuildRenderPlan(*scene_, key);
    return cached;
}

std::shared_ptr<CameraFrame> SimulatedCamera::RenderFrame(bool still) {
    return RenderFrameWhile(still, nullptr);
}

std::shared_ptr<CameraFrame> SimulatedCamera::RenderFrameWhile(bool still,
                                                               const std::atomic<bool>* keepGoing) {
    SimRenderKey key;
    std::shared_ptr<CameraFrame> frame;
    {
        std::lock_guard lock(mutex_);
        frame = still ? std::make_shared<CameraFrame>() : ring_.Acquire();
        if (!frame)
            return nullptr;
        frame->number = still ? 0 : ++frameNumber_;
        frame->temperatureC = SensorTemperature(std::chrono::steady_clock::now());
        SettleGuidePulse(*state_, std::chrono::steady_clock::now());
        key = RenderKey(*state_, still, frame->temperatureC);
        if (!still)
            state_->renderedFocus = state_->focusPosition; // what autofocus judges this frame by
    }
    const std::shared_ptr<const SimRenderPlan> plan = PlanFor(key, still);

    const int bits = key.bits;
    const PixelFormat format =
        key.output == SimOutputKind::Raw    ? (bits > 8 ? PixelFormat::RAW16 : PixelFormat::RAW8)
        : key.output == SimOutputKind::Grey ? (bits > 8 ? PixelFormat::MONO16 : PixelFormat::MONO8)
                                            : (bits > 8 ? PixelFormat::RGB48 : PixelFormat::RGB24);
    frame->Reshape(plan->mean.cols, plan->mean.rows, format, bits);
    frame->bayer = key.output == SimOutputKind::Raw ? MakeFourCC('R', 'G', 'G', 'B') : 0;
    frame->exposureUs = key.exposureUs;
    frame->gainPercent = key.gain;
    frame->timestampUs = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // Each frame's noise is its own: the key mixes the camera's seed with the frame's counter.
    const std::uint32_t frameKey = NoiseHash(
        seed_ ^ NoiseHash(std::uint32_t(still ? ++stillCount_ : frame->number) * 2u + (still ? 1u : 0u)));
    DrawFrameFromPlan(*plan, frameKey, *frame, keepGoing);
    SharpenFrame(*frame, key.sharpening);
    if (!keepGoing || keepGoing->load()) // a frame given up on neither joins a capture nor is corrected
        CorrectAndReport(*frame, !still);
    return frame;
}

void SimulatedCamera::UpdateAutoExposure(const CameraFrame& frame) {
    std::lock_guard lock(mutex_);
    State& s = *state_;
    if (!s.autoExposure || IsRawFormat(frame.format))
        return;
    // Mean 8-bit-equivalent luma of the exposure area (blue, green, red weights as the grey
    // conversion's), sampled sparsely on large areas.
    const Resolution res = model_.resolutions[std::size_t(s.resolutionIndex)];
    const cv::Rect area = AreaInFrame(areas_.Get(SimAreaKind::Exposure, res.width, res.height), LayoutOf(s));
    if (area.empty())
        return;
    const cv::Vec3d bgr =
        AreaMean(frame, area, std::max(1, std::min(16, std::min(area.width, area.height) / 8)));
    const double mean = 255.0 * (0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2]);
    if (std::abs(mean - s.exposureTarget) <= s.aeThreshold)
        return;
    const double ratio = std::clamp(s.exposureTarget / std::max(mean, 1.0), 0.5, 2.0);
    const double wanted = s.exposureUs * ratio;
    constexpr unsigned minUs = 100;
    const unsigned maxUs = std::min<unsigned>(s.aeMaxTimeUs, 60000000u);
    s.exposureUs = unsigned(std::clamp(wanted, double(minUs), double(maxUs)));
    if (wanted > maxUs)
        s.gain = std::min(s.aeMaxGain, int(s.gain * wanted / maxUs));
    else if (s.gain > 100 && wanted < maxUs / 2)
        s.gain = std::max(100, int(s.gain * 0.8));
}

// ---- Resolution ----

int SimulatedCamera::GetResolutionIndex() const {
    std::lock_guard lock(mutex_);
    return state_->resolutionIndex;
}

int SimulatedCamera::PutResolutionIndex(int index) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= int(model_.resolutions.size()))
        return kInvalidArg;
    state_->resolutionIndex = index;
    state_->roi = {};
    areas_.Reset();
    return kOk;
}

int SimulatedCamera::GetResolutionRatio(int index, int* first, int* second) const {
    if (index < 0 || index >= int(model_.resolutions.size()))
        return kInvalidArg;
    if (first)
        *first = model_.resolutions.front().width;
    if (second)
        *second = model_.resolutions[std::size_t(index)].width;
    return kOk;
}

int SimulatedCamera::GetSerialNumber(char serial[32]) const {
    if (!serial)
        return kInvalidArg;
    // Stable for a model, so that files of one simulated camera name the same device.
    std::uint32_t hash = 2166136261u;
    for (wchar_t c : model_.name)
        hash = (hash ^ std::uint32_t(c)) * 16777619u;
    std::snprintf(serial, 32, "SIM%08X", unsigned(hash));
    return kOk;
}

int SimulatedCamera::GetPixelSize(int index, float* w, float* h) const {
    if (index < 0 || index >= int(model_.resolutions.size()))
        return kInvalidArg;
    const double f = double(model_.resolutions.front().width) / model_.resolutions[std::size_t(index)].width;
    if (w)
        *w = float(model_.pixelSizeUm * f);
    if (h)
        *h = float(model_.pixelSizeUm * f);
    return kOk;
}

int SimulatedCamera::GetStillResolutionIndex() const {
    std::lock_guard lock(mutex_);
    return state_->stillIndex;
}

int SimulatedCamera::PutStillResolutionIndex(int index) {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= int(model_.stills.size()))
        return kInvalidArg;
    state_->stillIndex = index;
    return kOk;
}

Resolution SimulatedCamera::CurrentSize() const {
    std::lock_guard lock(mutex_);
    const State& s = *state_;
    const Resolution full = model_.resolutions.front();
    const Resolution res = model_.resolutions[std::size_t(s.resolutionIndex)];
    const double scale = double(res.width) / full.width;
    int w = res.width, h = res.height;
    if (s.roi.width > 0 && s.roi.height > 0) {
        const cv::Rect r =
            cv::Rect(s.roi.x, s.roi.y, s.roi.width, s.roi.height) & cv::Rect(0, 0, full.width, full.height);
        w = int(r.width * scale);
        h = int(r.height * scale);
    }
    w = std::max(1, w / std::max(1, s.binning));
    h = std::max(1, h / std::max(1, s.binning));
    if (s.rotation == 90 || s.rotation == 270)
        std::swap(w, h);
    return {w, h};
}

// ---- Exposure and gain ----

#define SIM_GET(name, type, field)                                                                           \
    int SimulatedCamera::name(type* v) const {                                                               \
        if (!v)                                                                                              \
            return kInvalidArg;                                                                              \
        std::lock_guard lock(mutex_);                                                                        \
        *v = type(state_->field);                                                                            \
        return kOk;                                                                                          \
    }

#define SIM_PUT_RANGE(name, field, lo, hi)                                                                   \
    int SimulatedCamera::name(int v) {                                                                       \
        if (v < (lo) || v > (hi))                                                                            \
            return kInvalidArg;                                                                              \
        std::lock_guard lock(mutex_);                                                                        \
        state_->field = decltype(state_->field)(v);                                                          \
        return kOk;                                                                                          \
    }

SIM_GET(GetAutoExposure, int, autoExposure)
SIM_PUT_RANGE(PutAutoExposure, autoExposure, 0, 1)
SIM_GET(GetExposureTarget, int, exposureTarget)
SIM_PUT_RANGE(PutExposureTarget, exposureTarget, 16, 235)
SIM_GET(GetExposureTime, unsigned, exposureUs)
SIM_GET(GetGain, int, gain)
SIM_PUT_RANGE(PutGain, gain, 100, 5000)
SIM_GET(GetBlackLevel, int, blackLevel)
SIM_PUT_RANGE(PutBlackLevel, blackLevel, 0, 255)
SIM_GET(GetHue, int, hue)
SIM_PUT_RANGE(PutHue, hue, -180, 180)
SIM_GET(GetSaturation, int, saturation)
SIM_PUT_RANGE(PutSaturation, saturation, 0, 255)
SIM_GET(GetBrightness, int, brightness)
SIM_PUT_RANGE(PutBrightness, brightness, -64, 64)
SIM_GET(GetContrast, int, contrast)
SIM_PUT_RANGE(PutContrast, contrast, -100, 100)
SIM_GET(GetGamma, int, gamma)
SIM_PUT_RANGE(PutGamma, gamma, 20, 180)
SIM_GET(GetGreyMode, int, greyMode)
SIM_PUT_RANGE(StoreGreyMode, greyMode, 0, 1)
SIM_GET(GetSkip, int, skip)
SIM_PUT_RANGE(PutSkip, skip, 0, 1)
SIM_GET(GetNegative, int, negative)
SIM_PUT_RANGE(PutNegative, negative, 0, 1)
SIM_GET(GetHFlip, int, hflip)
SIM_PUT_RANGE(PutHFlip, hflip, 0, 1)
SIM_GET(GetVFlip, int, vflip)
SIM_PUT_RANGE(PutVFlip, vflip, 0, 1)
SIM_GET(GetPowerLine, int, powerLine)
SIM_PUT_RANGE(PutPowerLine, powerLine, 0, 2)
SIM_GET(GetFanSpeed, int, fanSpeed)
SIM_GET(GetFrameMultiplier, unsigned, frameMultiplier)

#undef SIM_GET
#undef SIM_PUT_RANGE

int SimulatedCamera::PutExposure(unsigned State::*field, unsigned us) {
    unsigned lo = 0, hi = 0;
    GetExposureRange(&lo, &hi, nullptr);
    if (us < lo || us > hi)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    (*state_).*field = us;
    return kOk;
}

int SimulatedCamera::PutExposureTime(unsigned us) {
    return PutExposure(&State::exposureUs, us);
}

int SimulatedCamera::GetExposureRange(unsigned* min, unsigned* max, unsigned* def) const {
    if (min)
        *min = 100;
    if (max)
        *max = 60000000;
    if (def)
        *def = 20000;
    return kOk;
}

int SimulatedCamera::GetGainRange(int* min, int* max, int* def) const {
    if (min)
        *min = 100;
    if (max)
        *max = 5000;
    if (def)
        *def = 100;
    return kOk;
}

int SimulatedCamera::PutAutoExposureLimits(unsigned maxTimeUs, int maxGain) {
    if (maxTimeUs < 100 || maxGain < 100)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->aeMaxTimeUs = maxTimeUs;
    state_->aeMaxGain = maxGain;
    return kOk;
}

// ---- Colour ----

int SimulatedCamera::GetWhiteBalance(int* temperature, int* tint) const {
    std::lock_guard lock(mutex_);
    if (temperature)
        *temperature = state_->wbTemperature;
    if (tint)
        *tint = state_->wbTint;
    return kOk;
}

int SimulatedCamera::PutWhiteBalance(int temperature, int tint) {
    if (temperature < 2000 || temperature > 15000 || tint < -500 || tint > 500)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->wbTemperature = temperature;
    state_->wbTint = tint;
    return kOk;
}

constexpr int kNeutralTint = 1000;

int SimulatedCamera::GetTempTint(int* temperature, int* tint) const {
    int t = 0, tn = 0;
    GetWhiteBalance(&t, &tn);
    if (temperature)
        *temperature = t;
    if (tint)
        *tint = tn + kNeutralTint;
    return kOk;
}

int SimulatedCamera::PutTempTint(int temperature, int tint) {
    return PutWhiteBalance(temperature, tint - kNeutralTint);
}

int SimulatedCamera::TempTintOnePush(TempTintDone done) {
    WhiteBalanceOnePush();
    int t = 0, tint = 0;
    GetTempTint(&t, &tint);
    if (done)
        done(t, tint);
    return kOk;
}

int SimulatedCamera::WhiteBalanceOnePush() {
    // Without a colour frame to measure, the light is taken as the scene's: halogen-warm on the slide.
    int temperature = scene_->kind() == SimSceneKind::MicroscopeSlide ? 3900 : 6503, tint = 0;
    MeasureWhiteBalance(&temperature, &tint);
    {
        std::lock_guard lock(mutex_);
        state_->wbTemperature = temperature;
        state_->wbTint = tint;
    }
    Notify(0x0004);
    return kOk;
}

// ---- Geometry ----

int SimulatedCamera::GetRoi(CameraRoi* roi) const {
    std::lock_guard lock(mutex_);
    if (roi)
        *roi = state_->roi;
    return kOk;
}

int SimulatedCamera::PutRoi(const CameraRoi& roi) {
    const Resolution full = model_.resolutions.front();
    const bool whole = roi.width == 0 && roi.height == 0;
    if (!whole && (roi.x < 0 || roi.y < 0 || roi.width < 16 || roi.height < 16 ||
                   roi.x + roi.width > full.width || roi.y + roi.height > full.height))
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->roi = whole ? CameraRoi{} : CameraRoi{roi.x & ~1, roi.y & ~1, roi.width & ~1, roi.height & ~1};
    return kOk;
}

SimFrameLayout SimulatedCamera::LayoutOf(const State& s) const {
    const Resolution full = model_.resolutions.front();
    const Resolution res = model_.resolutions[std::size_t(s.resolutionIndex)];
    const double scale = double(res.width) / full.width; // the ROI is kept in full-sensor pixels
    const cv::Rect roi = s.roi.width > 0 ? cv::Rect(int(s.roi.x * scale), int(s.roi.y * scale),
                                                    int(s.roi.width * scale), int(s.roi.height * scale))
                                         : cv::Rect();
    return {res.width, res.height, roi, std::max(1, s.binning), s.hflip, s.vflip, s.rotation % 360};
}

SimFrameLayout SimulatedCamera::FrameLayout() const {
    std::lock_guard lock(mutex_);
    return LayoutOf(*state_);
}

std::chrono::microseconds SimulatedCamera::CurrentFrameInterval() const {
    std::lock_guard lock(mutex_);
    return FrameInterval(*state_);
}

int SimulatedCamera::PutFrameMultiplier(unsigned frames) {
    if (frames < 1 || frames > 64)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->frameMultiplier = frames;
    return kOk;
}

// ---- Temperature and cooling ----

int SimulatedCamera::GetTemperature(short* tenths) const {
    if (!(model_.flags & CameraCaps::Temperature) || !tenths)
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    *tenths = short(std::lround(SensorTemperature(std::chrono::steady_clock::now()) * 10));
    return kOk;
}

int SimulatedCamera::GetCooler(int* on) const {
    if (!(model_.flags & CameraCaps::Cooler) || !on)
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    *on = state_->coolerOn;
    return kOk;
}

int SimulatedCamera::PutCooler(int on) {
    if (!(model_.flags & CameraCaps::CoolerSwitch))
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    state_->tempAtChangeC = SensorTemperature(now);
    state_->tempChange = now;
    state_->coolerOn = on != 0;
    return kOk;
}

int SimulatedCamera::GetTargetTemperature(short* tenths) const {
    if (!(model_.flags & CameraCaps::Cooler) || !tenths)
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    *tenths = state_->targetTenths;
    return kOk;
}

int SimulatedCamera::PutTargetTemperature(short tenths) {
    if (!(model_.flags & CameraCaps::Cooler))
        return kNotImplemented;
    if (tenths < -500 || tenths > 400)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    state_->tempAtChangeC = SensorTemperature(now);
    state_->tempChange = now;
    state_->targetTenths = tenths;
    return kOk;
}

int SimulatedCamera::PutFanSpeed(int v) {
    if (!(model_.flags & CameraCaps::Fan))
        return kNotImplemented;
    if (v < 0 || v > model_.maxFanSpeed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->fanSpeed = v;
    return kOk;
}

// ---- Options, I/O, UART, trigger ----

int SimulatedCamera::GetOption(int id, int* value) const {
    if (!value)
        return kInvalidArg;
    if (IsCorrectionOption(id))
        return GetCorrectionOption(id, value);
    std::lock_guard lock(mutex_);
    const State& s = *state_;
    switch (id) {
    case CameraOption::BitDepth:
        *value = s.bitDepthOption;
        return kOk;
    case CameraOption::TriggerMode:
        *value = s.triggerMode;
        return kOk;
    case CameraOption::SetPointTemperature:
        if (!(model_.flags & CameraCaps::Cooler))
            return kNotImplemented;
        *value = s.targetTenths;
        return kOk;
    case CameraOption::AutoExposurePolicy:
        *value = s.aePolicy;
        return kOk;
    case CameraOption::Binning:
        *value = s.binning | (s.binningAverage ? CameraOption::kBinningAverage : 0);
        return kOk;
    case CameraOption::BlackLevel:
        *value = (s.blackLevel << OutputBits(s)) >> 12; // stored in steps of 4096
        return kOk;
    case CameraOption::Rotation:
        *value = s.rotation;
        return kOk;
    case CameraOption::PixelFormatId:
        *value = s.pixelFormatId;
        return kOk;
    case CameraOption::FocusPosition:
        *value = s.focusPosition;
        return kOk;
    case CameraOption::FocusMode:
        *value = s.focusMode;
        return kOk;
    case CameraOption::FocusState:
        *value = int(s.autofocus.state());
        return kOk;
    case CameraOption::AutoExposureThreshold:
        *value = s.aeThreshold;
        return kOk;
    case CameraOption::Sequencer:
        *value = s.sequencer;
        return kOk;
    case CameraOption::TecVoltage:
    case CameraOption::TecMaxVoltage: {
        const double sensorC = SensorTemperature(std::chrono::steady_clock::now());
        const SimTecInput tec{s.coolerOn, kAmbientC, sensorC, s.targetTenths / 10.0, kMaxCoolingDeltaC};
        return (model_.flags & CameraCaps::Cooler) && SimTecOption(id, tec, value) ? kOk : kNotImplemented;
    }
    default:
        return OptionResult(GetPaceOption(s.pace, model_.flags, ReadoutUs(s), id, value));
    }
}

int SimulatedCamera::PutOption(int id, int value) {
    if (IsCorrectionOption(id))
        return PutCorrectionOption(id, value);
    std::lock_guard lock(mutex_);
    State& s = *state_;
    switch (id) {
    case CameraOption::BitDepth:
        if (value < 0 || value > 1)
            return kInvalidArg;
        s.bitDepthOption = value;
        return kOk;
    case CameraOption::TriggerMode: {
        const bool ok = value == 0 || (value == 1 && (model_.flags & CameraCaps::TriggerSoftware)) ||
                        (value == 2 && (model_.flags & CameraCaps::TriggerExternal));
        if (!ok)
            return kInvalidArg;
        s.triggerMode = value;
        s.pendingTriggers = 0;
        wake_.notify_all();
        return kOk;
    }
    case CameraOption::AutoExposurePolicy:
        if (value < 0 || value > 3)
            return kInvalidArg;
        s.aePolicy = value;
        return kOk;
    case CameraOption::Binning: {
        const int factor = value & ~CameraOption::kBinningAverage;
        if (factor < 1 || factor > 4)
            return kInvalidArg;
        s.binning = factor;
        s.binningAverage = (value & CameraOption::kBinningAverage) != 0;
        return kOk;
    }
    case CameraOption::BlackLevel: {
        const int maximum = 31 << (OutputBits(s) - 8);
        if (value < 0 || value > maximum)
            return kInvalidArg;
        s.blackLevel = (value << 12) >> OutputBits(s);
        return kOk;
    }
    case CameraOption::Rotation:
        if (value % 90 != 0 || value < 0 || value >= 360)
            return kInvalidArg;
        s.rotation = value;
        return kOk;
    case CameraOption::PixelFormatId:
        if (!(value == 0 || value == 8 || (value >= 1 && value <= 4)))
            return kInvalidArg;
        s.pixelFormatId = value;
        return kOk;
    case CameraOption::FocusPosition:
        if (value < 0 || value > 1000)
            return kInvalidArg;
        s.focusPosition = s.focusTarget = value;
        return kOk;
    case CameraOption::FocusMode:
        // 1 continuous and 2 one-push autofocus search; 0 manual and 3 calibration stop it.
        s.focusMode = value;
        if (value == 1 || value == 2)
            s.focusTarget = s.autofocus.Start(s.focusPosition, value == 1);
        else
            s.autofocus.Stop();
        return kOk;
    case CameraOption::AutoExposureThreshold:
        if (value < 2 || value > 15)
            return kInvalidArg;
        s.aeThreshold = value;
        return kOk;
    case CameraOption::Sequencer:
        s.sequencer = value != 0;
        s.sequencerStep = 0;
        return kOk;
    case CameraOption::SequencerLength:
        if (value < 1 || value > 256)
            return kInvalidArg;
        s.sequencerLength = value;
        s.sequencerStep = 0;
        return kOk;
    default:
        return PutSequencerStep(s, id, value);
    }
}

int SimulatedCamera::PutSequencerStep(State& s, int id, int value) {
    const int step = id & 0xFFFFFF;
    const int kind = id & ~0xFFFFFF;
    if (step < 1 || step > 255 || value < 0)
        return kNotImplemented;
    switch (kind) {
    case CameraOption::SequencerStepExposure: {
        unsigned lo = 0, hi = 0;
        GetExposureRange(&lo, &hi, nullptr);
        if (unsigned(value) < lo || unsigned(value) > hi)
            return kInvalidArg;
        s.sequencerSteps.try_emplace(step, s.triggerExposureUs, s.gain).first->second.first = unsigned(value);
        return kOk;
    }
    case CameraOption::SequencerStepGain:
        if (value < 100 || value > 5000)
            return kInvalidArg;
        s.sequencerSteps.try_emplace(step, s.triggerExposureUs, s.gain).first->second.second = value;
        return kOk;
    default:
        return OptionResult(PutPaceOption(s.pace, model_.flags, id, value));
    }
}

int SimulatedCamera::IoControl(int line, int command, int value, int* out) {
    if (line < 0 || line >= model_.ioLineCount || command <= 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    // Commands come in pairs: the odd one reads a value, the even one after it sets it.
    if (command == CameraIo::TriggerSource)
        state_->triggerSource = value;
    if (command == CameraIo::BurstCount) {
        if (value < 1 || ((model_.flags & CameraCaps::TriggerSingleFrame) && value > 1))
            return kInvalidArg;
        state_->burstCount = value;
    }
    auto& slot = state_->io[{line, (command + 1) / 2}];
    if (command % 2 == 0)
        slot = value;
    else if (out)
        *out = slot;
    return kOk;
}

int SimulatedCamera::Trigger(int frames) {
    std::lock_guard lock(mutex_);
    if (state_->triggerMode == 0 || frames < 0 || frames > kTriggerContinuous)
        return kInvalidArg;
    // A single-frame trigger camera takes one frame whatever count it is given.
    if ((model_.flags & CameraCaps::TriggerSingleFrame) && frames > 1)
        frames = 1;
    if (frames == 0 || frames == kTriggerContinuous)
        state_->pendingTriggers = frames;
    else
        state_->pendingTriggers = std::min(kTriggerContinuous - 1, state_->pendingTriggers + frames);
    wake_.notify_all();
    return kOk;
}

int SimulatedCamera::GetBlackBalance(std::uint16_t* rgb) const {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(state_->blackBalance, 3, rgb);
    return kOk;
}

int SimulatedCamera::PutBlackBalance(const std::uint16_t* rgb) {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(rgb, 3, state_->blackBalance);
    return kOk;
}

int SimulatedCamera::GetWhiteBalanceGain(int* rgb) const {
    if (!rgb)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(state_->channelGain, 3, rgb);
    return kOk;
}

int SimulatedCamera::PutWhiteBalanceGain(const int* rgb) {
    if (!rgb || std::any_of(rgb, rgb + 3, [](int g) { return g < -127 || g > 127; }))
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    std::copy_n(rgb, 3, state_->channelGain);
    return kOk;
}

int SimulatedCamera::GetTriggerExposure(TriggerExposureKind kind, unsigned* us) const {
    if (!us)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    *us = kind == TriggerExposureKind::Trigger ? state_->triggerExposureUs : state_->exposureUs;
    return kOk;
}

int SimulatedCamera::PutTriggerExposure(TriggerExposureKind kind, unsigned us) {
    return kind == TriggerExposureKind::Video ? PutExposureTime(us)
                                              : PutExposure(&State::triggerExposureUs, us);
}

int SimulatedCamera::GetTriggerTiming(TriggerTiming* timing) const {
    if (!timing)
        return kInvalidArg;
    *timing = TriggerTiming{};
    return (model_.flags & (CameraCaps::TriggerSoftware | CameraCaps::TriggerExternal)) ? kOk
                                                                                        : kNotImplemented;
}

void SimulatedCamera::SetExternalPulseInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    state_->pulseInterval = interval;
    wake_.notify_all();
}

int SimulatedCamera::WriteUart(const std::uint8_t* data, int length) {
    if (!data || length < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    uart_.insert(uart_.end(), data, data + length);
    while (uart_.size() > 4096) // a device's receive buffer is finite: old bytes are lost
        uart_.pop_front();
    return length;
}

int SimulatedCamera::ReadUart(std::uint8_t* data, int capacity) {
    if (!data || capacity < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const int n = std::min<int>(capacity, int(uart_.size()));
    std::copy_n(uart_.begin(), n, data);
    uart_.erase(uart_.begin(), uart_.begin() + n);
    return n;
}

void SimulatedCamera::SetStagePosition(double x, double y) {
    std::lock_guard lock(mutex_);
    state_->stageX = x;
    state_->stageY = y;
}

void SimulatedCamera::SettleGuidePulse(State& s, std::chrono::steady_clock::time_point now) {
    if (s.guideDirection < 0)
        return;
    const auto until = std::min(now, s.guideEnd);
    const double pixels =
        std::chrono::duration<double>(until - s.guideMoved).count() * kGuideRatePixelsPerSecond;
    s.guideMoved = until;
    constexpr double kDx[4] = {0, 0, 1, -1}, kDy[4] = {-1, 1, 0, 0};
    s.stageX += kDx[s.guideDirection] * pixels;
    s.stageY += kDy[s.guideDirection] * pixels;
    if (now >= s.guideEnd)
        s.guideDirection = -1;
}

int SimulatedCamera::St4Pulse(int direction, int milliseconds) {
    if (!(model_.flags & CameraCaps::St4))
        return kNotImplemented;
    if (direction < 0 || direction > 4 || milliseconds < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    SettleGuidePulse(*state_, now);
    state_->guideDirection = direction == 4 ? -1 : direction;
    state_->guideMoved = now;
    state_->guideEnd = now + std::chrono::milliseconds(milliseconds);
    return kOk;
}

int SimulatedCamera::St4Idle() const {
    if (!(model_.flags & CameraCaps::St4))
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    SettleGuidePulse(*state_, std::chrono::steady_clock::now());
    return state_->guideDirection < 0 ? 1 : 0;
}

void SimulatedCamera::GetStagePosition(double* x, double* y) const {
    std::lock_guard lock(mutex_);
    SettleGuidePulse(*state_, std::chrono::steady_clock::now());
    if (x)
        *x = state_->stageX;
    if (y)
        *y = state_->stageY;
}

// ---- Output format, read-out speed and chrome ----

int SimulatedCamera::OutputBits(const State& s) const {
    const bool raw = s.pixelFormatId != 8;
    const bool deep = s.bitDepthOption != 0 || (raw && s.pixelFormatId != 0);
    return deep ? model_.maxBitDepth : 8;
}

int SimulatedCamera::GetRawFormat(std::uint32_t* fourcc, int* bitDepth) const {
    if (!fourcc || !bitDepth)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    *fourcc = (model_.flags & CameraCaps::Monochrome) ? MakeFourCC('Y', 'Y', 'Y', 'Y')
                                                      : MakeFourCC('R', 'G', 'G', 'B');
    *bitDepth = OutputBits(*state_);
    return kOk;
}

int SimulatedCamera::GetMaxSpeed(int* speed) const {
    if (!speed)
        return kInvalidArg;
    *speed = kSimMaxSpeed;
    return kOk;
}

int SimulatedCamera::GetSpeed(int* speed) const {
    if (!speed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    *speed = state_->pace.speed;
    return kOk;
}

int SimulatedCamera::PutSpeed(int speed) {
    if (speed < 0 || speed > kSimMaxSpeed)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->pace.speed = speed;
    return kOk;
}

int SimulatedCamera::GetChrome(int* grey) const {
    return GetColorMode(grey);
}

int SimulatedCamera::PutChrome(int grey) {
    if (model_.flags & CameraCaps::Monochrome)
        return grey == 1 ? kOk : kInvalidArg;
    return PutGreyMode(grey);
}

// ---- Focus motor and autofocus ----

void SimulatedCamera::SetInFocusPosition(int position) {
    std::lock_guard lock(mutex_);
    state_->inFocus = position;
}

int SimulatedCamera::InFocusPosition() const {
    std::lock_guard lock(mutex_);
    return state_->inFocus;
}

void SimulatedCamera::StepAutofocus(const CameraFrame& frame) {
    constexpr int kMotorStepPerFrame = 60; // the motor's speed
    {
        std::lock_guard lock(mutex_);
        if (!state_->autofocus.running())
            return;
    }
    const double sharpness = FrameSharpness(frame);
    bool moved = false;
    {
        std::lock_guard lock(mutex_);
        State& s = *state_;
        if (!s.autofocus.running())
            return;
        // The search judges a frame only once the motor has arrived where it was sent.
        if (s.renderedFocus == s.focusTarget && s.focusPosition == s.focusTarget)
            s.focusTarget = s.autofocus.OnFrame(s.renderedFocus, sharpness);
        const int toGo = s.focusTarget - s.focusPosition;
        const int step = std::clamp(toGo, -kMotorStepPerFrame, kMotorStepPerFrame);
        s.focusPosition += step;
        moved = step != 0;
    }
    if (moved)
        Notify(CameraEventCode::FocusMoved);
}

int SimulatedCamera::GetFocusRange(int* highest, int* lowest, int* distanceAtHighestUm,
                                   int* distanceAtLowestUm) const {
    if (!(model_.flags & CameraCaps::Autofocus))
        return kNotImplemented;
    // A C-mount lens focusing from 10 mm at one end of the travel to 30 mm at the other.
    *highest = SimAutofocus::kMaxPosition;
    *lowest = SimAutofocus::kMinPosition;
    *distanceAtHighestUm = 30000;
    *distanceAtLowestUm = 10000;
    return kOk;
}
