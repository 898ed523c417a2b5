#pragma once
// The simulated camera's read-out pace and the small sensor settings beside it: the USB speed, the
// precise frame rate and bandwidth, the conversion gain, the sharpening strength and the tone
// mapping, as the numbered options read and write them. The pace decides the time between frames.

#include <cstdint>
#include <optional>

constexpr int kSimMaxSpeed = 3;
constexpr int kSimLowestFrameRateTenths = 10; // one frame a second

struct SimPaceSettings {
    int speed = kSimMaxSpeed;
    int frameRateTenths = 0; // 0: as fast as the read-out goes
    int bandwidthPercent = 100;
    int conversionGain = 1; // 0 low, 1 high, 2 HDR
    int sharpening = 0;     // percent, 0 to 500
    int toneMapping = 0;    // 0 none, 1 polynomial, 2 logarithmic
};

// The read-out time of a frame at the settings' speed and bandwidth, from that at full speed.
double PacedReadoutUs(const SimPaceSettings& pace, double fullSpeedReadoutUs);
// The time between frames: the read-out, the exposure, and no sooner than the chosen frame rate.
double PacedFrameUs(const SimPaceSettings& pace, double readoutUs, double exposureUs);
// The fastest frame rate the read-out allows, in tenths of a frame a second.
int HighestFrameRateTenths(double readoutUs);

// What an option call on one of these settings gives: the camera's result code.
enum class SimOptionResult { Ok, InvalidArgument, NotImplemented };

// Options 10, 25, 30, 44, 45, 46 and 50; nothing when the id is none of them.
std::optional<SimOptionResult> GetPaceOption(const SimPaceSettings& pace, std::uint64_t modelFlags,
                                             double readoutUs, int id, int* value);
std::optional<SimOptionResult> PutPaceOption(SimPaceSettings& pace, std::uint64_t modelFlags, int id,
                                             int value);

// The gain factor of the conversion gain: low conversion gain halves the signal per electron.
double ConversionGainFactor(const SimPaceSettings& pace);
