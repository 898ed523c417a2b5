/*
 * Turns the speed, bandwidth and frame-rate settings into frame times, and reads and writes the
 * settings by option number. PacedReadoutUs stretches a full-speed read-out time; PacedFrameUs
 * weighs a read-out time against the exposure and the chosen rate. The option functions tell an id
 * that is not theirs (no value) from one the model lacks (NotImplemented), so a caller can try
 * foreign ids elsewhere. Nothing here takes a lock: the caller guards the settings.
 */
#include "sdk/camera/sim_pace.h"

#include "sdk/camera/camera_model.h"
#include "sdk/camera/native_camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kShortestFrameUs = 8000.0;
constexpr int kMaxSharpening = 500;

bool Has(std::uint64_t flags, std::uint64_t cap) {
    return (flags & cap) != 0;
}

} // namespace

double PacedReadoutUs(const SimPaceSettings& pace, double fullSpeedReadoutUs) {
    // Each speed step below the top one slows the link by another full read-out time.
    const double speedFactor = double(kSimMaxSpeed + 1) / double(std::clamp(pace.speed, 0, kSimMaxSpeed) + 1);
    // Both clamps keep the divisors at 1 or more. At speed 1 and 50 percent the factors are 4/2
    // and 100/50, so a 20000 us read-out takes 80000 us.
    const double bandwidthFactor = 100.0 / double(std::clamp(pace.bandwidthPercent, 1, 100));
    return fullSpeedReadoutUs * speedFactor * bandwidthFactor;
}

double PacedFrameUs(const SimPaceSettings& pace, double readoutUs, double exposureUs) {
    double frameUs = std::max({readoutUs, exposureUs, kShortestFrameUs});
    // Zero means no chosen rate and has to skip the division. 300 tenths give 1e7 / 300, about
    // 33333 us; a longer read-out or exposure still wins.
    if (pace.frameRateTenths > 0)
        frameUs = std::max(frameUs, 1e7 / pace.frameRateTenths);
    return frameUs;
}

// A 20000 us read-out gives 500, which is 50 frames a second. The shortest frame time caps the
// answer at 1250, and a 2 s read-out, which would give 5, is raised to the lowest rate of 10.
int HighestFrameRateTenths(double readoutUs) {
    return std::max(kSimLowestFrameRateTenths, int(1e7 / std::max(readoutUs, kShortestFrameUs)));
}

std::optional<SimOptionResult> GetPaceOption(const SimPaceSettings& pace, std::uint64_t modelFlags,
                                             double readoutUs, int id, int* value) {
    const bool precise = Has(modelFlags, CameraCaps::PreciseFrameRate);
    switch (id) {
    case CameraOption::ConversionGain:
        if (!Has(modelFlags, CameraCaps::ConversionGain))
            return SimOptionResult::NotImplemented;
        *value = pace.conversionGain;
        return SimOptionResult::Ok;
    case CameraOption::Sharpening:
        *value = pace.sharpening;
        return SimOptionResult::Ok;
    case CameraOption::ToneMapping:
        *value = pace.toneMapping;
        return SimOptionResult::Ok;
    case CameraOption::FrameRateHighest:
    case CameraOption::FrameRate:
    case CameraOption::Bandwidth:
    case CameraOption::FrameRateLowest:
        // With no rate chosen, FrameRate reads back as the highest rate, not as the stored 0.
        if (!precise)
            return SimOptionResult::NotImplemented;
        *value = id == CameraOption::FrameRateHighest  ? HighestFrameRateTenths(readoutUs)
                 : id == CameraOption::FrameRateLowest ? kSimLowestFrameRateTenths
                 : id == CameraOption::Bandwidth       ? pace.bandwidthPercent
                 : pace.frameRateTenths > 0            ? pace.frameRateTenths
                                                       : HighestFrameRateTenths(readoutUs);
        return SimOptionResult::Ok;
    default:
        return std::nullopt;
    }
}

std::optional<SimOptionResult> PutPaceOption(SimPaceSettings& pace, std::uint64_t modelFlags, int id,
                                             int value) {
    const bool precise = Has(modelFlags, CameraCaps::PreciseFrameRate);
    switch (id) {
    case CameraOption::ConversionGain: {
        // Low and high gain depend on one capability, HDR on another. A value the model lacks is
        // an invalid argument here, while reading without the capability gives NotImplemented.
        const bool allowed = (value == 0 || value == 1) ? Has(modelFlags, CameraCaps::ConversionGain)
                             : value == 2               ? Has(modelFlags, CameraCaps::HdrGain)
                                                        : false;
        if (!allowed)
            return SimOptionResult::InvalidArgument;
        pace.conversionGain = value;
        return SimOptionResult::Ok;
    }
    case CameraOption::Sharpening: {
        // Only the low 16 bits count as the strength: 0x100C8 stores 200, and -1 becomes 65535 and
        // is refused.
        const int strength = value & 0xFFFF;
        if (strength > kMaxSharpening)
            return SimOptionResult::InvalidArgument;
        pace.sharpening = strength;
        return SimOptionResult::Ok;
    }
    case CameraOption::ToneMapping:
        if (value < 0 || value > 2)
            return SimOptionResult::InvalidArgument;
        pace.toneMapping = value;
        return SimOptionResult::Ok;
    case CameraOption::FrameRate:
        if (!precise)
            return SimOptionResult::NotImplemented;
        // 0 lifts the limit, 1 to 9 are refused. A rate above what the read-out allows is stored
        // as it is, since PacedFrameUs lets the longer time win.
        if (value != 0 && value < kSimLowestFrameRateTenths)
            return SimOptionResult::InvalidArgument;
        pace.frameRateTenths = value;
        return SimOptionResult::Ok;
    case CameraOption::Bandwidth:
        if (!precise)
            return SimOptionResult::NotImplemented;
        if (value < 1 || value > 100)
            return SimOptionResult::InvalidArgument;
        pace.bandwidthPercent = value;
        return SimOptionResult::Ok;
    case CameraOption::FrameRateHighest:
    case CameraOption::FrameRateLowest:
        return SimOptionResult::InvalidArgument; // read only
    default:
        return std::nullopt;
    }
}

double ConversionGainFactor(const SimPaceSettings& pace) {
    // HDR (2) counts like high gain here, with a factor of 1.
    return pace.conversionGain == 0 ? 0.5 : 1.0;
}
