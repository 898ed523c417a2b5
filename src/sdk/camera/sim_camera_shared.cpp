// The sensor state the simulated camera's parts share: the event route, the cooler's temperature
// curve, the output depth and the guide pulses' stage movement.
#include "sdk/camera/sim_camera_part.h"
#include "sdk/camera/sim_camera_state.h"
#include "sdk/camera/sim_ports.h"

#include <algorithm>
#include <cmath>

using namespace sim_camera_detail;

namespace {

// The gap to the goal shrinks by about 63% every 20 seconds.
constexpr double kCoolingTimeConstantS = 20.0;

} // namespace

SimCameraPart::SimCameraPart(SimCameraShared& shared)
    : shared_(shared), model_(shared.model), mutex_(shared.mutex), state_(&shared.state) {}

// The caller must not hold the mutex, which is not recursive. The callback is copied under it and
// called after release, so it may use locking operations itself.
void SimCameraShared::Notify(unsigned code) {
    NativeCameraInterface::EventCallback cb;
    {
        std::lock_guard lock(mutex);
        cb = onEvent;
    }
    if (cb)
        cb(code);
}

double SimCameraShared::SensorTemperature(std::chrono::steady_clock::time_point now) const {
    const SimCameraState& s = state;
    // Cooling reaches at most 35 below ambient, so a target of -200 tenths still settles at -10.
    const double goal =
        s.coolerOn ? std::max(s.targetTenths / 10.0, kAmbientC - kMaxCoolingDeltaC) : kAmbientC;
    const double elapsed = std::chrono::duration<double>(now - s.tempChange).count();
    // Cooling from 25 toward -10 gives about 2.9 after 20 seconds.
    return goal + (s.tempAtChangeC - goal) * std::exp(-elapsed / kCoolingTimeConstantS);
}

int SimCameraShared::OutputBits(const SimCameraState& s) const {
    const bool raw = s.pixelFormatId != 8;
    const bool deep = s.bitDepthOption != 0 || (raw && s.pixelFormatId != 0);
    return deep ? model.maxBitDepth : 8;
}

void SimCameraShared::SettleGuidePulse(SimCameraState& s, std::chrono::steady_clock::time_point now) {
    if (s.guideDirection < 0)
        return;
    // A late call counts movement only up to the pulse's end.
    const auto until = std::min(now, s.guideEnd);
    const double pixels =
        std::chrono::duration<double>(until - s.guideMoved).count() * SimPorts::kGuideRatePixelsPerSecond;
    // Marks the time already settled, so repeated calls never add the same stretch twice.
    s.guideMoved = until;
    constexpr double kDx[4] = {0, 0, 1, -1}, kDy[4] = {-1, 1, 0, 0};
    s.stageX += kDx[s.guideDirection] * pixels;
    s.stageY += kDy[s.guideDirection] * pixels;
    // Cleared only after the last stretch has been added.
    if (now >= s.guideEnd)
        s.guideDirection = -1;
}
