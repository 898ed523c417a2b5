#pragma once
// What the simulated camera's implementation files share: its result codes and its settings' state.
// Private to src/sdk/camera; nothing outside the simulated camera includes it.

#include "sdk/camera/sim_autofocus.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_pace.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sim_camera_detail {

inline constexpr int kOk = 0;
inline constexpr int kInvalidArg = int(0x80070057);
inline constexpr int kNotImplemented = int(0x80004001);
inline constexpr double kAmbientC = 25.0;

// A pace option's outcome as the camera's result code.
inline int OptionResult(std::optional<SimOptionResult> result) {
    if (!result || *result == SimOptionResult::NotImplemented)
        return kNotImplemented;
    return *result == SimOptionResult::Ok ? kOk : kInvalidArg;
}

} // namespace sim_camera_detail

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
