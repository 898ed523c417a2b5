#pragma once
// The simulated camera's output levels: per channel (blue, green, red, grey) a low and a high value,
// 0 to 255, that stretch the samples between them to the full range, as the camera does before it
// delivers a frame. Automatic levels choose them from the picture.

#include "sdk/camera/camera_frame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct SimLevelValues {
    std::array<std::uint16_t, 4> low{0, 0, 0, 0};
    std::array<std::uint16_t, 4> high{255, 255, 255, 255};
    bool operator==(const SimLevelValues&) const = default;
    bool identity() const { return *this == SimLevelValues{}; }
};

// The sample a level pair gives for v of a `bits`-deep sample: low and high are scaled to the depth;
// at or below low gives 0, at or above high the largest value.
std::uint32_t LevelledSample(std::uint32_t v, int bits, int low, int high);

// Levels for which the frame's percentile points (share of the samples below low and above high)
// land on 0 and 255, found in the frame as delivered with `current` and mapped back through them.
SimLevelValues AutoLevelsFor(const CameraFrame& delivered, const SimLevelValues& current, double share);

class SimLevels {
public:
    SimLevelValues Get() const;
    // False when a value is above 255 or a low is above its high.
    bool Put(const SimLevelValues& levels);
    // The lookup tables, per channel, for frames of the frame's depth; null while every channel
    // spans 0 to 255 (nothing to do).
    struct Tables;
    std::shared_ptr<const Tables> TablesFor(const CameraFrame& frame) const;
    // Stretches the frame's samples through the tables.
    static void Apply(const Tables& tables, CameraFrame& frame);
    void ApplyTo(CameraFrame& frame) const {
        if (const std::shared_ptr<const Tables> tables = TablesFor(frame))
            Apply(*tables, frame);
    }

private:
    mutable std::mutex mutex_;
    SimLevelValues levels_;
    mutable std::shared_ptr<const Tables> tables_;
};
