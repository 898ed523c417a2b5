/*
 * Simulates a streaming camera. A background thread waits for a trigger or the next frame time,
 * draws a frame, lets auto exposure, autofocus and the level group see it, then publishes it and
 * calls the frame callback. Settings live in one state behind one mutex, shared with the control
 * groups; each drawing copies what it needs into a key and then runs unlocked, so setters are not
 * held up by it. Start launches the thread, and Stop or the destructor joins it. The option calls
 * near the end edit the same state, and a change shows from the next key taken.
 */
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_camera_state.h"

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

using namespace sim_camera_detail;

namespace {

constexpr double kSceneScale = 0.75; // scene pixels per full-sensor pixel

// Bytes a pixel takes on the link in the chosen pixel format and depth.
template <class S> int SimBytesPerPixel(const S& s) {
    // Format 8 sends three channels a pixel, the others one sample. A raw format with a nonzero id
    // takes two bytes whatever the depth option says. So format 8 takes 3 bytes, or 6 when deep,
    // format 0 takes 1 or 2, and format 2 takes 2.
    const bool raw = s.pixelFormatId != 8;
    const bool deep = s.bitDepthOption != 0 || (raw && s.pixelFormatId != 0);
    return (raw ? 1 : 3) * (deep ? 2 : 1);
}

} // namespace

// The two default cameras are plain cameras, adjusted from the side bar's own exposure group; a
// trigger capability would hand them to the trigger groups instead (the trigger camera is separate).
CameraModel SimulatedCamera::MicroscopeModel() {
    CameraModel m;
    m.name = L"Simulated Microscope Camera";
    m.flags = CameraCaps::Temperature | CameraCaps::Raw12 | CameraCaps::Rgb888 | CameraCaps::Raw8 |
              CameraCaps::Autofocus;
    // The first entry has to be the full sensor: scales, pixel sizes and readout times are all
    // worked out relative to it.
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

CameraModel SimulatedCamera::DeepSkyModel() {
    // Starts from the astronomy model, so its capability flags, fan speeds and line count carry
    // over unless set again below.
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

SimulatedCamera::SimulatedCamera(CameraModel model, SimSceneKind scene, std::uint32_t seed)
    : shared_(std::make_unique<SimCameraShared>(std::move(model))), model_(shared_->model),
      mutex_(shared_->mutex), state_(&shared_->state), areas_(shared_->areas), wake_(shared_->wake),
      scene_(std::make_unique<SimScene>(scene, 0, seed)), seed_(NoiseHash(seed)), exposure_(*shared_),
      trigger_(*shared_, exposure_), picture_(*shared_), geometry_(*shared_), areaControls_(*shared_),
      cooling_(*shared_), focus_(*shared_), readout_(*shared_),
      balance_(
          *shared_, scene, areaControls_, readout_, [this] { return LatestFrame(); },
          [this] { return FrameLayout(); }),
      fieldCorrection_(*shared_, darkFlat_, [this](bool* mosaic) { return LiveShape(mosaic); }),
      presets_(*shared_), ports_(*shared_), levels_(ring_) {
    // Current, target, rendered and sharp positions all start equal, so the first frame has no
    // defocus and nothing is left to move.
    state_->focusPosition = kInFocus;
    state_->focusTarget = state_->renderedFocus = state_->inFocus = kInFocus;
    // A star field starts with a 200 ms exposure at 3x gain. Auto exposure is off so that
    // UpdateAutoExposure leaves these two values alone.
    if (scene == SimSceneKind::StarField) {
        state_->exposureUs = 200000;
        state_->gain = 300;
        state_->autoExposure = false;
    }
    OfferGroups({&exposure_, &trigger_, &balance_, &picture_, &geometry_, &areaControls_, &cooling_, &focus_,
                 &readout_, &levels_, &fieldCorrection_, &presets_, &ports_});
}

SimulatedCamera::~SimulatedCamera() {
    // The thread uses this object's members, so it must end before they are destroyed; destroying
    // a std::thread that is still joinable would also terminate the program.
    Stop();
}

bool SimulatedCamera::Start(FrameCallback onFrame) {
    // A second Start while streaming changes nothing, not even the callback.
    if (running_)
        return false;
    {
        std::lock_guard lock(mutex_);
        onFrame_ = std::move(onFrame);
        // Live frames count up before use, so the first frame after each Start has number 1.
        frameNumber_ = 0;
    }
    // Set before the thread exists, because the loop tests it first and would otherwise end at
    // once.
    running_ = true;
    thread_ = std::thread(&SimulatedCamera::StreamLoop, this);
    return true;
}

void SimulatedCamera::Stop() {
    // The exchange lets just one of several callers go on to the join. Stop must not be called
    // from the frame callback: that runs on the stream thread, which cannot join itself.
    if (!running_.exchange(false))
        return;
    // Ends the loop's timed wait early, which matters when the frame interval is long.
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SimulatedCamera::SetEventCallback(EventCallback cb) {
    std::lock_guard lock(mutex_);
    shared_->onEvent = std::move(cb);
}

int SimulatedCamera::HandleEvent(unsigned code) {
    lastHandledEvent_ = code;
    return kOk;
}

// The caller holds the mutex, since s is the live state. A frame multiplier of 4 makes the
// interval four times as long, and a multiplier of 0 counts as 1.
std::chrono::microseconds SimulatedCamera::FrameInterval(const State& s) const {
    // Smaller frames read out faster; a link slower than the sensor sets the pace instead.
    const double frameUs =
        PacedFrameUs(s.pace, ReadoutUs(s), double(ExposureOf(s))) * std::max(1u, s.frameMultiplier);
    return std::chrono::microseconds(std::int64_t(frameUs));
}

void SimulatedCamera::DeliverExtras(const std::shared_ptr<CameraFrame>& frame) {
    levels_.Deliver(frame);
    // Auto exposure may have moved exposure or gain after this frame.
    int autoOn = 0, gain = 0;
    unsigned us = 0;
    // These reads come after UpdateAutoExposure on the same thread, so they include the step it
    // may just have taken.
    exposure_.GetAutoExposure(&autoOn);
    exposure_.GetExposureTime(&us);
    exposure_.GetGain(&gain);
    const bool changed = us != lastExposureUs_ || gain != lastGain_;
    // Remembered even while auto exposure is off, so that switching it on later does not report a
    // change made by hand long before.
    lastExposureUs_ = us;
    lastGain_ = gain;
    if (autoOn && changed)
        exposure_.NoticeChange();
}

double SimulatedCamera::ReadoutUs(const State& s) const {
    const Resolution full = model_.resolutions.front();
    const Resolution cur = model_.resolutions[std::size_t(s.resolutionIndex)];
    const double pixels = double(cur.width) * cur.height;
    // The sensor's time scales with the pixel count of the chosen resolution: half the width and
    // height take a quarter of the full-frame time. The ROI and binning do not enter here.
    double readoutUs = 1e6 / model_.fullFrameRate * pixels / (double(full.width) * full.height);
    // The slower of sensor and link wins. The full deep-sky sensor in RAW16 needs about 53 ms to
    // read and 105 ms to send, so 105 ms counts. A link speed of 0 means no limit and must skip
    // the division.
    if (model_.linkBytesPerSecond > 0)
        readoutUs = std::max(readoutUs, 1e6 * pixels * SimBytesPerPixel(s) / model_.linkBytesPerSecond);
    return PacedReadoutUs(s.pace, readoutUs);
}

// Triggered frames use the trigger exposure time, free-running ones the video exposure time.
unsigned SimulatedCamera::ExposureOf(const State& s) {
    if (s.triggerMode == 0)
        return s.exposureUs;
    // The end iterator stands for "no step", whether the sequencer is off or the current step has
    // no entry; both fall back to the trigger exposure.
    const auto step = s.sequencer ? s.sequencerSteps.find(s.sequencerStep) : s.sequencerSteps.end();
    return step != s.sequencerSteps.end() ? step->second.first : s.triggerExposureUs;
}

int SimulatedCamera::GainOf(const State& s) {
    // Follows ExposureOf, but there is no separate trigger gain, so without a step the video gain
    // applies in either mode.
    const bool stepped = s.triggerMode != 0 && s.sequencer;
    const auto step = stepped ? s.sequencerSteps.find(s.sequencerStep) : s.sequencerSteps.end();
    return step != s.sequencerSteps.end() ? step->second.second : s.gain;
}

void SimulatedCamera::StreamLoop() {
    // `next` is when the coming free-running frame is due and `nextPulse` when the next simulated
    // external pulse is; both start at now, so the first one is not delayed.
    auto next = std::chrono::steady_clock::now();
    auto nextPulse = next;
    while (running_) {
        bool triggered = false;
        {
            std::unique_lock lock(mutex_);
            // Read once per pass, so that the sequencer step and the event at the end go with the
            // way this frame was started, even if the mode changes while it is drawn.
            triggered = state_->triggerMode != 0;
            if (triggered) {
                const auto now = std::chrono::steady_clock::now();
                const bool pulses = state_->triggerMode == 2 && state_->pulseInterval.count() > 0;
                if (pulses && now >= nextPulse) { // an external pulse takes its burst of frames
                    nextPulse = now + state_->pulseInterval;
                    // kTriggerContinuous is a marker, not a count: adding a burst to it would turn
                    // endless triggering into a number.
                    if (state_->pendingTriggers < kTriggerContinuous)
                        state_->pendingTriggers += state_->burstCount;
                }
                // The wait releases the mutex and is short on purpose. A timeout goes round the
                // loop again, which notices a due pulse within about 5 ms and a change of trigger
                // mode within about 50 ms.
                wake_.wait_for(lock, std::chrono::milliseconds(pulses ? 5 : 50),
                               [&] { return !running_ || state_->pendingTriggers > 0; });
                if (!running_ || state_->pendingTriggers == 0)
                    continue;
                // Each frame uses up one trigger, while continuous triggering stays on until
                // something else resets it.
                if (state_->pendingTriggers != kTriggerContinuous)
                    --state_->pendingTriggers;
            } else {
                // The predicate looks only at running_, so a notification about a changed setting
                // cannot bring a frame out early.
                wake_.wait_until(lock, next, [&] { return !running_; });
                if (!running_)
                    break;
                // Counted from the previous due time, not from now, so drawing time does not add
                // up: with a 50 ms interval and 30 ms of drawing, frames still come every 50 ms.
                next += FrameInterval(*state_);
                const auto now = std::chrono::steady_clock::now();
                if (next < now) // fell behind: do not try to catch up with a burst
                    next = now;
            }
        }
        // Passing running_ lets Stop break off a large frame in the middle of drawing.
        std::shared_ptr<CameraFrame> frame = RenderFrameWhile(false, &running_);
        if (!running_)
            break; // stopped while drawing: the frame is incomplete and nobody waits for it
        if (!frame)
            continue; // every buffer still held by a slow consumer: this frame is dropped
        // Auto exposure and autofocus judge the frame just drawn and change the state for the next
        // one; this frame keeps the exposure and gain it was drawn with.
        UpdateAutoExposure(*frame);
        focus_.StepAutofocus(*frame);
        DeliverExtras(frame);
        ring_.Publish(frame);
        // The callback is copied under the lock and called outside it, so it may call the camera's
        // setters without deadlocking on the mutex.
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
                // The step moves on only after a finished frame, so a dropped one repeats its
                // step. A length of 3 runs 0, 1, 2, 0, and the max keeps a length of 0 out of the
                // modulo.
                state_->sequencerStep = (state_->sequencerStep + 1) % std::max(1, state_->sequencerLength);
            }
            shared_->Notify(CameraEventCode::TriggerFrameDone);
        }
    }
}

SimRenderKey SimulatedCamera::RenderKey(const State& s, bool still, double temperatureC) const {
    // The key must hold every setting that changes the planned picture: PlanFor reuses a plan
    // while keys are equal, so a setting left out would have no effect until another one changed.
    // The caller holds the mutex.
    const Resolution full = model_.resolutions.front();
    const Resolution res =
        still ? model_.stills[std::size_t(s.stillIndex)] : model_.resolutions[std::size_t(s.resolutionIndex)];
    const double scale = double(res.width) / full.width; // output pixels per full-sensor pixel

    // Region of the full sensor that the frame shows.
    cv::Rect region(0, 0, full.width, full.height);
    // Stills ignore the ROI. The intersection clips an ROI that reaches past the sensor's edge.
    if (!still && s.roi.width > 0 && s.roi.height > 0)
        region = cv::Rect(s.roi.x, s.roi.y, s.roi.width, s.roi.height) & region;
    SimRenderKey key;
    key.binning = still ? 1 : std::max(1, s.binning);
    // A 1296-wide mode of a 2592-wide sensor has scale 0.5; with binning 2 the whole frame becomes
    // 648 pixels wide, and sensorStep below is 2 / 0.5 = 4 sensor pixels per output pixel. A tiny
    // ROI still gives at least one pixel.
    key.size = {std::max(1, int(region.width * scale) / key.binning),
                std::max(1, int(region.height * scale) / key.binning)};
    // The stage position is already in scene pixels, while the region is scaled to them: an ROI
    // starting at 400 shifts the view by 300.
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
    // Averaging 2x2 binning divides the gain by 4, so 400 becomes 100 at a conversion factor of 1.
    // The result stays at 1 or more.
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
    // Raw output wins over grey: a monochrome camera or grey mode matters only in format 8.
    const bool raw = s.pixelFormatId != 8;
    const bool mono = (model_.flags & CameraCaps::Monochrome) || s.greyMode;
    key.output = raw ? SimOutputKind::Raw : mono ? SimOutputKind::Grey : SimOutputKind::Colour;
    key.bits = shared_->OutputBits(s);
    const double maxCode = double((1 << key.bits) - 1);
    for (int c = 0; c < 3; ++c) { // the key's channels run blue, green, red
        // Black balance is given in codes of the current depth and becomes a fraction of full
        // scale: 51 at 8 bits is 51 / 255 = 0.2. The index 2 - c reverses the channel order.
        key.blackOffsets[std::size_t(c)] = s.blackBalance[2 - c] / maxCode;
        key.channelGains[std::size_t(c)] = SimBalanceControls::ChannelGainFactor(s.channelGain[2 - c]);
    }
    key.sharpening = s.pace.sharpening;
    key.toneMapping = s.pace.toneMapping;
    // Half-degree steps keep small temperature drifts from rebuilding the plan: 10.1 and 10.2 both
    // give 20, 10.3 gives 21.
    key.temperatureHalves = int(std::lround(temperatureC * 2));
    return key;
}

std::shared_ptr<const SimRenderPlan> SimulatedCamera::PlanFor(const SimRenderKey& key, bool still) {
    // The lock is held while a plan is built, so a second caller with the same key waits for it
    // instead of building its own. Live and still plans are cached apart, so taking a still does
    // not throw out the live plan, and the shared pointer keeps a replaced plan alive for whoever
    // is still drawing from it.
    std::lock_guard lock(planMutex_);
    std::shared_ptr<const SimRenderPlan>& cached = still ? stillPlan_ : livePlan_;
    if (!cached || !(cached->key == key))
        cached = BuildRenderPlan(*scene_, key);
    return cached;
}

std::shared_ptr<CameraFrame> SimulatedCamera::RenderFrame(bool still) {
    // Without a flag to watch, the drawing always runs to its end.
    return RenderFrameWhile(still, nullptr);
}

std::shared_ptr<CameraFrame> SimulatedCamera::RenderFrameWhile(bool still,
                                                               const std::atomic<bool>* keepGoing) {
    SimRenderKey key;
    std::shared_ptr<CameraFrame> frame;
    {
        std::lock_guard lock(mutex_);
        // A still gets a buffer of its own, so it succeeds even when every live buffer is held. A
        // live frame without a buffer returns before taking a number, so drops leave no gap in the
        // numbering.
        frame = still ? std::make_shared<CameraFrame>() : ring_.Acquire();
        if (!frame)
            return nullptr;
        frame->number = still ? 0 : ++frameNumber_;
        frame->temperatureC = shared_->SensorTemperature(std::chrono::steady_clock::now());
        // Has to come before RenderKey, so that whatever it changes in the state is part of this
        // frame.
        SimCameraShared::SettleGuidePulse(*state_, std::chrono::steady_clock::now());
        key = RenderKey(*state_, still, frame->temperatureC);
        if (!still)
            state_->renderedFocus = state_->focusPosition; // what autofocus judges this frame by
    }
    // From here on only the key and the plan are used, not the state, so settings may change
    // freely during the slow part.
    const std::shared_ptr<const SimRenderPlan> plan = PlanFor(key, still);

    const int bits = key.bits;
    // Anything above 8 bits goes into a 16-bit format; `bits` keeps the real depth, such as 12.
    const PixelFormat format =
        key.output == SimOutputKind::Raw    ? (bits > 8 ? PixelFormat::RAW16 : PixelFormat::RAW8)
        : key.output == SimOutputKind::Grey ? (bits > 8 ? PixelFormat::MONO16 : PixelFormat::MONO8)
                                            : (bits > 8 ? PixelFormat::RGB48 : PixelFormat::RGB24);
    frame->Reshape(plan->mean.cols, plan->mean.rows, format, bits);
    frame->bayer = key.output == SimOutputKind::Raw ? MakeFourCC('R', 'G', 'G', 'B') : 0;
    // Exposure and gain come from the key, so the frame reports what it was drawn with. They
    // include the frame multiplier, conversion gain and binning average, and may differ from the
    // plain settings.
    frame->exposureUs = key.exposureUs;
    frame->gainPercent = key.gain;
    frame->timestampUs = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // Each frame's noise is its own: the key mixes the camera's seed with the frame's counter.
    const std::uint32_t frameKey = NoiseHash(
        seed_ ^ NoiseHash(std::uint32_t(still ? ++stillCount_ : frame->number) * 2u + (still ? 1u : 0u)));
    // The counter enters frameKey doubled, plus one for stills: live frame 5 uses 10 and still 5
    // uses 11, so the two never start from the same number.
    DrawFrameFromPlan(*plan, frameKey, *frame, keepGoing);
    SharpenFrame(*frame, key.sharpening);
    if (!keepGoing || keepGoing->load()) // a frame given up on neither joins a capture nor is corrected
        CorrectAndReport(*frame, !still);
    return frame;
}

void SimulatedCamera::UpdateAutoExposure(const CameraFrame& frame) {
    std::lock_guard lock(mutex_);
    State& s = *state_;
    // Raw frames leave exposure as it is, so it holds still while a raw format is chosen.
    if (!s.autoExposure || IsRawFormat(frame.format))
        return;
    // Mean 8-bit-equivalent luma of the exposure area (blue, green, red weights as the grey
    // conversion's), sampled sparsely on large areas.
    const Resolution res = model_.resolutions[std::size_t(s.resolutionIndex)];
    // The exposure area is kept in pixels of the resolution; the layout carries it through ROI,
    // binning, mirroring and rotation to where it lies in this frame.
    const cv::Rect area = AreaInFrame(areas_.Get(SimAreaKind::Exposure, res.width, res.height), LayoutOf(s));
    if (area.empty())
        return;
    // The sampling step is an eighth of the shorter side, held within 1..16: a side of 80 gives
    // 10, 400 gives 16 and 5 gives 1.
    const cv::Vec3d bgr =
        AreaMean(frame, area, std::max(1, std::min(16, std::min(area.width, area.height) / 8)));
    const double mean = 255.0 * (0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2]);
    // A dead band around the target, without which noise would keep exposure moving from frame to
    // frame.
    if (std::abs(mean - s.exposureTarget) <= s.aeThreshold)
        return;
    // One frame changes exposure by at most a factor of two either way: a target of 120 and a mean
    // of 40 ask for 3 but get 2. Holding the mean at 1 or more avoids dividing by zero on a black
    // picture.
    const double ratio = std::clamp(s.exposureTarget / std::max(mean, 1.0), 0.5, 2.0);
    const double wanted = s.exposureUs * ratio;
    constexpr unsigned minUs = 100;
    const unsigned maxUs = std::min<unsigned>(s.aeMaxTimeUs, 60000000u);
    s.exposureUs = unsigned(std::clamp(wanted, double(minUs), double(maxUs)));
    // Exposure time is used up first and gain takes the rest: 150 ms wanted with a 100 ms limit
    // turns a gain of 200 into 300, up to aeMaxGain. Once less than half the limit is wanted, gain
    // drops by a fifth a frame, down to 100.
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
    // The ROI and the measuring areas belong to the old resolution, so a switch drops them and
    // starts from the whole picture.
    state_->roi = {};
    areas_.Reset();
    return kOk;
}

int SimulatedCamera::GetResolutionRatio(int index, int* first, int* second) const {
    if (index < 0 || index >= int(model_.resolutions.size()))
        return kInvalidArg;
    // The ratio is given as two widths, not reduced: 2592 and 1296 for half size. Either pointer
    // may be null.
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
    // Only the name enters the hash, so two cameras of one model share a serial number whatever
    // their seeds. Unsigned overflow wraps, as intended here. "SIM", eight digits and the
    // terminator take 12 of the 32 bytes.
    for (wchar_t c : model_.name)
        hash = (hash ^ std::uint32_t(c)) * 16777619u;
    std::snprintf(serial, 32, "SIM%08X", unsigned(hash));
    return kOk;
}

int SimulatedCamera::GetPixelSize(int index, float* w, float* h) const {
    if (index < 0 || index >= int(model_.resolutions.size()))
        return kInvalidArg;
    // A smaller resolution covers the same sensor with fewer, larger pixels: 2.2 um at full size
    // becomes 4.4 um at half the width.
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
    // Follows the live branch of RenderKey, and the two must stay in step: clip the ROI, scale,
    // bin, then rotate. 1296x972 with binning 2 and a quarter turn gives 486x648.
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

// ---- Geometry ----

SimFrameLayout SimulatedCamera::LayoutOf(const State& s) const {
    const Resolution full = model_.resolutions.front();
    const Resolution res = model_.resolutions[std::size_t(s.resolutionIndex)];
    const double scale = double(res.width) / full.width; // the ROI is kept in full-sensor pixels
    // An ROI starting at 400 on the full sensor starts at 200 in a half-size mode. An empty
    // rectangle means that no ROI is set.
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
    // The multiplier lengthens both the exposure in RenderKey and the interval in FrameInterval,
    // so brightness and pace change together.
    if (frames < 1 || frames > 64)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    state_->frameMultiplier = frames;
    return kOk;
}

// ---- Options ----

int SimulatedCamera::GetOption(int id, int* value) const {
    if (!value)
        return kInvalidArg;
    // Correction options are passed on before the lock is taken, so their handler does not run
    // with the mutex held.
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
    // The factor and the averaging flag share one number, the same form that PutOption takes
    // apart.
    case CameraOption::Binning:
        *value = s.binning | (s.binningAverage ? CameraOption::kBinningAverage : 0);
        return kOk;
    // The stored level does not depend on bit depth: 256 reads as 16 at 8 bits and as 256 at 12
    // bits, the same share of full scale.
    case CameraOption::BlackLevel:
        *value = (s.blackLevel << shared_->OutputBits(s)) >> 12; // stored in steps of 4096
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
        const double sensorC = shared_->SensorTemperature(std::chrono::steady_clock::now());
        // The set point is kept in tenths of a degree, so -100 means -10.0.
        const SimTecInput tec{s.coolerOn, kAmbientC, sensorC, s.targetTenths / 10.0, kMaxCoolingDeltaC};
        return (model_.flags & CameraCaps::Cooler) && SimTecOption(id, tec, value) ? kOk : kNotImplemented;
    }
    default:
        // Ids not listed above are tried as pace options, some of which may need the readout time
        // of the current mode.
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
        // Free running is open to every model, while each trigger mode needs its capability flag;
        // the microscope model, which has neither, accepts only 0.
        const bool ok = value == 0 || (value == 1 && (model_.flags & CameraCaps::TriggerSoftware)) ||
                        (value == 2 && (model_.flags & CameraCaps::TriggerExternal));
        if (!ok)
            return kInvalidArg;
        s.triggerMode = value;
        // Triggers queued in the old mode are dropped, so they cannot fire after the switch.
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
        // The averaging flag is removed before the range check, since it would put any factor
        // above 4.
        const int factor = value & ~CameraOption::kBinningAverage;
        if (factor < 1 || factor > 4)
            return kInvalidArg;
        s.binning = factor;
        s.binningAverage = (value & CameraOption::kBinningAverage) != 0;
        return kOk;
    }
    case CameraOption::BlackLevel: {
        // The limit grows with depth: 31 at 8 bits, 496 at 12 and 7936 at 16, always about an
        // eighth of full scale.
        const int maximum = 31 << (shared_->OutputBits(s) - 8);
        if (value < 0 || value > maximum)
            return kInvalidArg;
        // Stored as a share of 4096, so 16 at 8 bits becomes 256 and keeps its brightness when the
        // depth changes.
        s.blackLevel = (value << 12) >> shared_->OutputBits(s);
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
        // The target is set along with the position, so the two agree right after a manual move.
        s.focusPosition = s.focusTarget = value;
        return kOk;
    case CameraOption::FocusMode:
        // 1 continuous and 2 one-push autofocus search; 0 manual and 3 calibration stop it.
        s.focusMode = value;
        // Start returns the first position to try, which becomes the new target; its second
        // argument is true for continuous search.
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
        // Switching the sequencer on or off rewinds it, so a run begins with step 0.
        s.sequencerStep = 0;
        return kOk;
    case CameraOption::SequencerLength:
        if (value < 1 || value > 256)
            return kInvalidArg;
        s.sequencerLength = value;
        // A shorter sequence could leave the current step past its end, such as step 7 of 4, so it
        // starts over.
        s.sequencerStep = 0;
        return kOk;
    default:
        // Ids not listed above are taken as sequencer steps; the call works on s while this method
        // still holds the mutex.
        return PutSequencerStep(s, id, value);
    }
}
