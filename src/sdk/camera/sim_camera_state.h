#pragma once
// What the simulated camera and its parts share: its result codes, its settings' state and the
// shared object every part works on (model, lock, settings, measuring areas, event route). The
// parts depend on this and on the native camera interface, never on the camera (sim_camera.h).
// Private to src/sdk/camera; nothing outside the simulated camera includes it.

#include "sdk/camera/camera_model.h"
#include "sdk/camera/native_camera.h"
#include "sdk/camera/sim_areas.h"
#include "sdk/camera/sim_autofocus.h"
#include "sdk/camera/sim_pace.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace sim_camera_detail {

inline constexpr int kOk = 0;
inline constexpr int kInvalidArg = int(0x80070057);
inline constexpr int kNotImplemented = int(0x80004001);
inline constexpr double kAmbientC = 25.0;
inline constexpr double kMaxCoolingDeltaC = 35.0;

// A pace option's outcome as the camera's result code.
inline int OptionResult(std::optional<SimOptionResult> result) {
    if (!result || *result == SimOptionResult::NotImplemented)
        return kNotImplemented;
    return *result == SimOptionResult::Ok ? kOk : kInvalidArg;
}

} // namespace sim_camera_detail

struct SimCameraState {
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
    double tempAtChangeC = sim_camera_detail::kAmbientC;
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
    // The presets' records, in the camera's order.
    std::vector<std::array<std::uint8_t, NativeCameraInterface::kPresetRecordSize>> presets;
};

// The simulated sensor as every part of the camera sees it. `mutex` guards `state` and `onEvent`;
// the stream loop waits on `wake` under it.
struct SimCameraShared {
    explicit SimCameraShared(CameraModel cameraModel) : model(std::move(cameraModel)) {}

    // Calls the event callback, outside the lock.
    void Notify(unsigned code);
    // The sensor's temperature at `now`, from the cooler's last change; the caller holds mutex.
    double SensorTemperature(std::chrono::steady_clock::time_point now) const;
    // Bits per sample of the frames the settings give.
    int OutputBits(const SimCameraState& s) const;
    // Moves the stage by the part of the running guide pulse up to `now`; the caller holds mutex.
    static void SettleGuidePulse(SimCameraState& s, std::chrono::steady_clock::time_point now);

    const CameraModel model;
    mutable std::mutex mutex;
    std::condition_variable wake;
    SimCameraState state;
    SimAreaSet areas;
    NativeCameraInterface::EventCallback onEvent;
};

// A getter and a ranged putter of one setting, as the parts define them.
#define SIM_CAMERA_GET(Class, name, type, field)                                                             \
    int Class::name(type* v) const {                                                                         \
        if (!v)                                                                                              \
            return sim_camera_detail::kInvalidArg;                                                           \
        std::lock_guard lock(mutex_);                                                                        \
        *v = type(state_->field);                                                                            \
        return sim_camera_detail::kOk;                                                                       \
    }

#define SIM_CAMERA_PUT_RANGE(Class, name, field, lo, hi)                                                     \
    int Class::name(int v) {                                                                                 \
        if (v < (lo) || v > (hi))                                                                            \
            return sim_camera_detail::kInvalidArg;                                                           \
        std::lock_guard lock(mutex_);                                                                        \
        state_->field = decltype(state_->field)(v);                                                          \
        return sim_camera_detail::kOk;                                                                       \
    }
