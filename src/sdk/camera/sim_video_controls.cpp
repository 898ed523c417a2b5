/*
 * Translates a video device's property ids, units and ranges into calls on the simulated sensor's
 * own controls. The two range methods decide what the device has: the setters look a property up
 * there first, and refuse an unknown id or a value outside its range before anything changes.
 * Exposure, gain and power-line frequency are converted between the device's scale and the
 * sensor's in both directions, while the colour controls pass through unchanged. Sharpness and the
 * auto-exposure priority are merely stored here and never reach the sensor.
 */
#include "sdk/camera/sim_video_controls.h"

#include "sdk/camera/sim_camera.h"

#include <cmath>

namespace {

constexpr int kFail = -1;
constexpr int kGainStep = 20; // sensor gain per step of the device gain: 0..100 gives 1x..21x

VideoControlRange Manual(int min, int max, int def) {
    return {min, max, 1, def, VideoControlFlag::Manual};
}

// The sensor's power-line code (0 60 Hz, 1 50 Hz, 2 DC) and the device's (0 DC, 1 50 Hz, 2 60 Hz)
// swap 0 and 2; the one table turns either into the other.
int UvcPowerLine(int code) {
    return code == 0 ? 2 : code == 2 ? 0 : code;
}

} // namespace

// Scales one million microseconds by a power of two and rounds: -6 gives 15625, -13 gives 122
// (from 122.07).
unsigned ExposureLog2ToMicroseconds(int log2Seconds) {
    return unsigned(std::lround(std::ldexp(1e6, log2Seconds)));
}

// Rounds to the nearest whole power of two, so a round trip may change the time: 10000 us is
// -6.64, reads as -7 and converts back to 7813 us. Zero has no logarithm and is reported as 0, the
// same as one second.
int MicrosecondsToExposureLog2(unsigned us) {
    return us ? int(std::lround(std::log2(double(us) / 1e6))) : 0;
}

SimVideoControls::SimVideoControls(SimulatedCamera& sensor, bool whiteBalance)
    : sensor_(sensor), whiteBalance_(whiteBalance) {}

int SimVideoControls::CameraControlRange(int id, VideoControlRange* range) {
    if (!range)
        return kFail;
    switch (id) {
    case CameraControlId::Exposure:
        // 1/8192 s to 1 s; the driver switches auto exposure too.
        *range = {-13, 0, 1, -6, VideoControlFlag::Auto | VideoControlFlag::Manual};
        return 0;
    case CameraControlId::AutoExposurePriority:
        *range = Manual(0, 1, 0);
        return 0;
    default:
        return kFail;
    }
}

int SimVideoControls::GetCameraControl(int id, int* value, int* flags) {
    if (!value)
        return kFail;
    if (id == CameraControlId::AutoExposurePriority) {
        *value = lowLight_;
        if (flags)
            *flags = VideoControlFlag::Manual;
        return 0;
    }
    if (id != CameraControlId::Exposure)
        return kFail;
    unsigned us = 0;
    int on = 0;
    // Both reads have to succeed before anything is written to the caller's variables.
    if (sensor_.exposure().GetExposureTime(&us) < 0 || sensor_.exposure().GetAutoExposure(&on) < 0)
        return kFail;
    *value = MicrosecondsToExposureLog2(us);
    if (flags)
        *flags = on ? VideoControlFlag::Auto : VideoControlFlag::Manual;
    return 0;
}

int SimVideoControls::SetCameraControl(int id, int value, int flags) {
    VideoControlRange range;
    // The range applies even when `flags` asks for automatic exposure, so such a caller still has
    // to pass a value within -13..0.
    if (CameraControlRange(id, &range) < 0 || value < range.minimum || value > range.maximum)
        return kFail;
    if (id == CameraControlId::AutoExposurePriority) {
        lowLight_ = value;
        return 0;
    }
    // Auto wins when both flags are set, and `value` is then dropped; with neither flag set the
    // call counts as manual.
    if (flags & VideoControlFlag::Auto)
        return sensor_.exposure().PutAutoExposure(1);
    // Automatic exposure goes off before the time is written; if that fails, the time is left as
    // it was.
    if (const int r = sensor_.exposure().PutAutoExposure(0); r < 0)
        return r;
    return sensor_.exposure().PutExposureTime(ExposureLog2ToMicroseconds(value));
}

int SimVideoControls::VideoAmpRange(int id, VideoControlRange* range) {
    if (!range)
        return kFail;
    switch (id) {
    case VideoAmpId::Brightness:
        *range = Manual(-64, 64, 0);
        return 0;
    case VideoAmpId::Contrast:
        *range = Manual(-100, 100, 0);
        return 0;
    case VideoAmpId::Hue:
        *range = Manual(-180, 180, 0);
        return 0;
    case VideoAmpId::Saturation:
        *range = Manual(0, 255, 128);
        return 0;
    case VideoAmpId::Sharpness:
        *range = Manual(0, 7, 3);
        return 0;
    case VideoAmpId::Gamma:
        *range = Manual(20, 180, 100);
        return 0;
    case VideoAmpId::Gain:
        *range = Manual(0, 100, 0);
        return 0;
    case VideoAmpId::PowerLineFrequency:
        *range = Manual(0, 2, 1);
        return 0;
    case VideoAmpId::WhiteBalance:
        // Refusing the range here also makes GetVideoAmp and SetVideoAmp refuse white balance, as
        // both start with this lookup.
        if (!whiteBalance_)
            return kFail;
        *range = {2000, 15000, 10, 6503, VideoControlFlag::Auto | VideoControlFlag::Manual};
        return 0;
    default:
        return kFail;
    }
}

int SimVideoControls::GetVideoAmp(int id, int* value, int* flags) {
    VideoControlRange range;
    // The range itself is not used; the lookup only tests that the device has the property.
    if (!value || VideoAmpRange(id, &range) < 0)
        return kFail;
    if (flags)
        *flags = VideoControlFlag::Manual;
    int tint = 0;
    switch (id) {
    case VideoAmpId::Brightness:
        return sensor_.picture().GetBrightness(value);
    case VideoAmpId::Contrast:
        return sensor_.picture().GetContrast(value);
    case VideoAmpId::Hue:
        return sensor_.picture().GetHue(value);
    case VideoAmpId::Saturation:
        return sensor_.picture().GetSaturation(value);
    case VideoAmpId::Gamma:
        return sensor_.picture().GetGamma(value);
    case VideoAmpId::Sharpness:
        *value = sharpness_;
        return 0;
    case VideoAmpId::WhiteBalance:
        // The mode comes from the last SetVideoAmp call for white balance, not from the sensor.
        if (flags && autoWhiteBalance_)
            *flags = VideoControlFlag::Auto;
        // The sensor reports a tint along with the temperature; the device has no property for it,
        // so it is discarded.
        return sensor_.balanceControls().GetWhiteBalance(value, &tint);
    case VideoAmpId::PowerLineFrequency: {
        int native = 0;
        if (sensor_.readout().GetPowerLine(&native) < 0)
            return kFail;
        *value = UvcPowerLine(native);
        return 0;
    }
    case VideoAmpId::Gain: {
        // The sensor's gain is in percent, 100 being 1x. Adding half a step before dividing rounds
        // to the nearest device step: 109 gives 19 / 20 = 0, 110 gives 20 / 20 = 1, and 250 gives
        // 160 / 20 = 8.
        int percent = 0;
        if (sensor_.exposure().GetGain(&percent) < 0)
            return kFail;
        *value = (percent - 100 + kGainStep / 2) / kGainStep;
        return 0;
    }
    default:
        return kFail;
    }
}

int SimVideoControls::SetVideoAmp(int id, int value, int flags) {
    VideoControlRange range;
    // Past this check each value fits its property's range, so the conversions below need no
    // checks of their own. `flags` matters to white balance alone.
    if (VideoAmpRange(id, &range) < 0 || value < range.minimum || value > range.maximum)
        return kFail;
    int temperature = 0, tint = 0;
    switch (id) {
    case VideoAmpId::Brightness:
        return sensor_.picture().PutBrightness(value);
    case VideoAmpId::Contrast:
        return sensor_.picture().PutContrast(value);
    case VideoAmpId::Hue:
        return sensor_.picture().PutHue(value);
    case VideoAmpId::Saturation:
        return sensor_.picture().PutSaturation(value);
    case VideoAmpId::Gamma:
        return sensor_.picture().PutGamma(value);
    case VideoAmpId::Sharpness:
        sharpness_ = value;
        return 0;
    case VideoAmpId::WhiteBalance:
        // Automatic mode sends the sensor a one-push request and ignores `value`, which must still
        // lie within 2000..15000. Any later call without the Auto flag returns to manual.
        autoWhiteBalance_ = (flags & VideoControlFlag::Auto) != 0;
        if (autoWhiteBalance_)
            return sensor_.balance().WhiteBalanceOnePush();
        // The sensor takes temperature and tint together, so the current tint is read first and
        // written back with the new temperature.
        sensor_.balanceControls().GetWhiteBalance(&temperature, &tint);
        return sensor_.balanceControls().PutWhiteBalance(value, tint);
    case VideoAmpId::Gain:
        // Inverse of the conversion in GetVideoAmp: step 10 becomes 300 percent, which reads back
        // as (200 + 10) / 20 = 10.
        return sensor_.exposure().PutGain(100 + kGainStep * value);
    case VideoAmpId::PowerLineFrequency:
        return sensor_.readout().PutPowerLine(UvcPowerLine(value));
    default:
        return kFail;
    }
}

int SimVideoControls::GetFlip(int* bits) {
    int h = 0, v = 0;
    if (!bits || sensor_.geometry().GetHFlip(&h) < 0 || sensor_.geometry().GetVFlip(&v) < 0)
        return kFail;
    *bits = (h ? 1 : 0) | (v ? 2 : 0);
    return 0;
}

// Directions outside `mask` keep their state: bits 2 with mask 3 clears the horizontal flip and
// sets the vertical one, while bits 2 with mask 1 only clears the horizontal. The horizontal flip
// is written first and stays changed if the vertical one then fails.
int SimVideoControls::PutFlip(int bits, int mask) {
    if ((mask & 1) && sensor_.geometry().PutHFlip((bits & 1) ? 1 : 0) < 0)
        return kFail;
    if ((mask & 2) && sensor_.geometry().PutVFlip((bits & 2) ? 1 : 0) < 0)
        return kFail;
    return 0;
}
