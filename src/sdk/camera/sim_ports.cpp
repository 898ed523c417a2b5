/*
 * Keeps the UART echo queue and the current ST4 guide pulse, both under the shared mutex. A pulse
 * is only a direction with a start and an end time; no timer runs here, so St4Pulse and St4Idle
 * settle it up to the present before they use it.
 */
#include "sdk/camera/sim_ports.h"

#include "sdk/camera/sim_camera_state.h"

#include <algorithm>

using namespace sim_camera_detail;

int SimPorts::WriteUart(const std::uint8_t* data, int length) {
    if (!data || length < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    // Writing 5000 bytes to an empty queue keeps the last 4096 but still returns 5000.
    uart_.insert(uart_.end(), data, data + length);
    while (uart_.size() > 4096) // a device's receive buffer is finite: old bytes are lost
        uart_.pop_front();
    return length;
}

int SimPorts::ReadUart(std::uint8_t* data, int capacity) {
    if (!data || capacity < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const int n = std::min<int>(capacity, int(uart_.size()));
    std::copy_n(uart_.begin(), n, data);
    uart_.erase(uart_.begin(), uart_.begin() + n);
    return n;
}

int SimPorts::St4Pulse(int direction, int milliseconds) {
    if (!(model_.flags & CameraCaps::St4))
        return kNotImplemented;
    if (direction < 0 || direction > 4 || milliseconds < 0)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // Must come before the fields below are overwritten, as they hold just one pulse.
    SimCameraShared::SettleGuidePulse(*state_, now);
    // Direction 4 stops guiding: it is stored as -1, which St4Idle reads as idle.
    state_->guideDirection = direction == 4 ? -1 : direction;
    state_->guideMoved = now;
    state_->guideEnd = now + std::chrono::milliseconds(milliseconds);
    return kOk;
}

int SimPorts::St4Idle() const {
    if (!(model_.flags & CameraCaps::St4))
        return kNotImplemented;
    std::lock_guard lock(mutex_);
    SimCameraShared::SettleGuidePulse(*state_, std::chrono::steady_clock::now());
    return state_->guideDirection < 0 ? 1 : 0;
}
