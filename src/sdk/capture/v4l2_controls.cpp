/*
 * Translates camera and amplifier control ids into V4L2 controls and answers range, get and set
 * requests with 0 or -1. Most ids go through a mapping, a value control plus an optional automatic
 * switch, which Range, Get and Set handle in one common way. Exposure takes its own path, because
 * its switch is a menu and its value is converted between V4L2's linear units and powers of two of
 * a second. The flip calls use their two controls directly.
 */
#include "sdk/capture/v4l2_controls.h"

#include "sdk/capture/v4l2_device.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFail = -1;
constexpr double kUnitsPerSecond = 10000; // EXPOSURE_ABSOLUTE counts 100 microseconds

} // namespace

// Rounds to the nearest power of two: 156 units are 0.0156 s, giving -6. Zero or negative units
// count as 1, since their logarithm does not exist; 1 gives -13.
int ExposureUnitsToLog2(int units) {
    return int(std::lround(std::log2(std::max(1, units) / kUnitsPerSecond)));
}

// The reverse way, again rounded: -6 gives 10000 / 64 = 156.25, so 156. A round trip can therefore
// change the number of units.
int Log2ToExposureUnits(int log2Seconds) {
    return int(std::lround(std::ldexp(kUnitsPerSecond, log2Seconds)));
}

// An empty mapping has value 0, which Range, Get and Set take as unsupported. Exposure is absent
// because the callers branch off before they get here.
V4l2VideoControls::Mapping V4l2VideoControls::CameraControlMapping(int id) {
    switch (id) {
    case CameraControlId::AutoExposurePriority:
        return {V4L2_CID_EXPOSURE_AUTO_PRIORITY, 0};
    default:
        return {};
    }
}

// The second member is the control that switches automatic mode, or 0 where there is none.
V4l2VideoControls::Mapping V4l2VideoControls::VideoAmpMapping(int id) {
    switch (id) {
    case VideoAmpId::Brightness:
        return {V4L2_CID_BRIGHTNESS, 0};
    case VideoAmpId::Contrast:
        return {V4L2_CID_CONTRAST, 0};
    case VideoAmpId::Hue:
        return {V4L2_CID_HUE, V4L2_CID_HUE_AUTO};
    case VideoAmpId::Saturation:
        return {V4L2_CID_SATURATION, 0};
    case VideoAmpId::Sharpness:
        return {V4L2_CID_SHARPNESS, 0};
    case VideoAmpId::Gamma:
        return {V4L2_CID_GAMMA, 0};
    case VideoAmpId::WhiteBalance:
        return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE};
    case VideoAmpId::BacklightCompensation:
        return {V4L2_CID_BACKLIGHT_COMPENSATION, 0};
    case VideoAmpId::Gain:
        return {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN};
    case VideoAmpId::PowerLineFrequency:
        return {V4L2_CID_POWER_LINE_FREQUENCY, 0};
    default:
        return {};
    }
}

// A mapped switch counts only if this device really has it; the null range asks for its presence
// alone.
bool V4l2VideoControls::HasAutoSwitch(const Mapping& m) {
    return m.autoSwitch && device_.ControlRange(m.autoSwitch, nullptr);
}

int V4l2VideoControls::Range(const Mapping& m, VideoControlRange* range) {
    V4l2ControlRange r;
    if (!m.value || !range || !device_.ControlRange(m.value, &r))
        return kFail;
    *range = {r.min, r.max, r.step, r.def,
              VideoControlFlag::Manual | (HasAutoSwitch(m) ? VideoControlFlag::Auto : 0)};
    return 0;
}

// The value is required, the flags are optional. Where the switch is missing, off or unreadable,
// the mode is reported as manual.
int V4l2VideoControls::Get(const Mapping& m, int* value, int* flags) {
    if (!m.value || !value || !device_.GetControl(m.value, value))
        return kFail;
    int automatic = 0;
    if (flags)
        *flags = HasAutoSwitch(m) && device_.GetControl(m.autoSwitch, &automatic) && automatic
                     ? VideoControlFlag::Auto
                     : VideoControlFlag::Manual;
    return 0;
}

int V4l2VideoControls::Set(const Mapping& m, int value, int flags) {
    if (!m.value)
        return kFail;
    // The switch is set first, so a manual value is written with automatic mode already off. In
    // automatic mode the given value is dropped. Without a switch the flags have no effect.
    if (HasAutoSwitch(m)) {
        const bool automatic = (flags & VideoControlFlag::Auto) != 0;
        if (!device_.SetControl(m.autoSwitch, automatic ? 1 : 0))
            return kFail;
        if (automatic)
            return 0;
    }
    return device_.SetControl(m.value, value) ? 0 : kFail;
}

// Exposure: EXPOSURE_ABSOLUTE with the EXPOSURE_AUTO menu as its switch. Cameras offer automatic
// exposure as "aperture priority" (the shutter is what they set) or, more rarely, as "auto".
int V4l2VideoControls::ExposureRange(VideoControlRange* range) {
    // The limits are converted like the values, so 3 to 2047 units become -12 to -2, and the step
    // is one power of two.
    V4l2ControlRange r;
    if (!range || !device_.ControlRange(V4L2_CID_EXPOSURE_ABSOLUTE, &r))
        return kFail;
    const bool automatic = device_.MenuHasItem(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY) ||
                           device_.MenuHasItem(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_AUTO);
    *range = {ExposureUnitsToLog2(r.min), ExposureUnitsToLog2(r.max), 1, ExposureUnitsToLog2(r.def),
              VideoControlFlag::Manual | (automatic ? VideoControlFlag::Auto : 0)};
    return 0;
}

int V4l2VideoControls::GetExposure(int* value, int* flags) {
    int units = 0;
    if (!value || !device_.GetControl(V4L2_CID_EXPOSURE_ABSOLUTE, &units))
        return kFail;
    *value = ExposureUnitsToLog2(units);
    // Every mode other than manual is reported as automatic; a mode that cannot be read counts as
    // manual.
    int mode = V4L2_EXPOSURE_MANUAL;
    if (flags)
        *flags = device_.GetControl(V4L2_CID_EXPOSURE_AUTO, &mode) && mode != V4L2_EXPOSURE_MANUAL
                     ? VideoControlFlag::Auto
                     : VideoControlFlag::Manual;
    return 0;
}

int V4l2VideoControls::SetExposure(int value, int flags) {
    if (flags & VideoControlFlag::Auto) {
        // Aperture priority is preferred where the menu has it; otherwise full automatic is tried,
        // and the device's refusal becomes the failure.
        const int mode = device_.MenuHasItem(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY)
                             ? V4L2_EXPOSURE_APERTURE_PRIORITY
                             : V4L2_EXPOSURE_AUTO;
        return device_.SetControl(V4L2_CID_EXPOSURE_AUTO, mode) ? 0 : kFail;
    }
    V4l2ControlRange r;
    if (!device_.ControlRange(V4L2_CID_EXPOSURE_ABSOLUTE, &r))
        return kFail;
    // The absolute value is taken only in manual mode.
    if (device_.MenuHasItem(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL))
        device_.SetControl(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL);
    // The clamp is needed because the limits were rounded: with a minimum of 3 units the range
    // starts at -12, but -12 converts back to 2, which lies below that minimum.
    const int units = std::clamp(Log2ToExposureUnits(value), r.min, r.max);
    return device_.SetControl(V4L2_CID_EXPOSURE_ABSOLUTE, units) ? 0 : kFail;
}

// Exposure must be caught before the mapping in this method and the two after it, since the
// mapping has no entry for it.
int V4l2VideoControls::CameraControlRange(int id, VideoControlRange* range) {
    if (id == CameraControlId::Exposure)
        return ExposureRange(range);
    return Range(CameraControlMapping(id), range);
}

int V4l2VideoControls::GetCameraControl(int id, int* value, int* flags) {
    if (id == CameraControlId::Exposure)
        return GetExposure(value, flags);
    return Get(CameraControlMapping(id), value, flags);
}

int V4l2VideoControls::SetCameraControl(int id, int value, int flags) {
    if (id == CameraControlId::Exposure)
        return SetExposure(value, flags);
    return Set(CameraControlMapping(id), value, flags);
}

int V4l2VideoControls::VideoAmpRange(int id, VideoControlRange* range) {
    return Range(VideoAmpMapping(id), range);
}

int V4l2VideoControls::GetVideoAmp(int id, int* value, int* flags) {
    return Get(VideoAmpMapping(id), value, flags);
}

int V4l2VideoControls::SetVideoAmp(int id, int value, int flags) {
    return Set(VideoAmpMapping(id), value, flags);
}

// Bit 1 is the horizontal flip and bit 2 the vertical, so 3 means both. A direction the device
// lacks reads as not flipped; the call fails only when both are lacking or bits is null.
int V4l2VideoControls::GetFlip(int* bits) {
    int h = 0, v = 0;
    const bool hasH = device_.GetControl(V4L2_CID_HFLIP, &h);
    const bool hasV = device_.GetControl(V4L2_CID_VFLIP, &v);
    if (!bits || (!hasH && !hasV))
        return kFail;
    *bits = (hasH && h ? 1 : 0) | (hasV && v ? 2 : 0);
    return 0;
}

// Only directions in the mask are written: bits 2 with mask 3 clears the horizontal flip and sets
// the vertical one. If the vertical write fails, the horizontal one has already taken effect.
int V4l2VideoControls::PutFlip(int bits, int mask) {
    if ((mask & 1) && !device_.SetControl(V4L2_CID_HFLIP, (bits & 1) ? 1 : 0))
        return kFail;
    if ((mask & 2) && !device_.SetControl(V4L2_CID_VFLIP, (bits & 2) ? 1 : 0))
        return kFail;
    return 0;
}
