#pragma once
// The numbered properties of a video device's bridge chip (fbs, nxp or sam), as the capture library
// reaches them. Properties that stand for a sensor setting (exposure, gain, auto exposure and its
// target, mirroring) read and write the simulated sensor behind the chip; the others (the chip's
// white-balance rectangle, its variant level and state words) are kept by the chip itself.
// Every call returns a negative value when the chip has no such property or the value is out of range.

#include "sdk/camera/bridge_chip.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

class SimulatedCamera;

struct ChipPropertyRange {
    int minimum = 0;
    int maximum = 0;
    int defaultValue = 0;
};

class BridgeChipProperties {
public:
    // `sensor` outlives the chip. The nxp variant level is what property 20 reads (auto exposure of
    // its own from level 2 on); other chips ignore it. Sensor sizes set the white-balance rectangle.
    BridgeChipProperties(BridgeChip chip, SimulatedCamera& sensor, int width, int height, int nxpLevel = 2);

    BridgeChip chip() const { return chip_; }
    int Get(int id, int* value) const;
    int Put(int id, int value);
    int Range(int id, ChipPropertyRange* range) const;
    // Every write asked of the chip, id as given (with the nxp dragging bit) and value, oldest first.
    std::vector<std::pair<int, int>> Writes() const {
        std::lock_guard lock(mutex_);
        return writes_;
    }

private:
    enum class Binding {
        Stored,
        ReadOnly,
        AutoExposure,
        ExposureMs,
        ExposureUs,
        Gain64,
        GainPercent,
        Target19,
        Target,
        HFlip,
        VFlip
    };
    struct Property {
        int id;
        ChipPropertyRange range;
        Binding binding;
    };
    const Property* Find(int id) const;
    int ReadSensor(Binding binding, int* value) const;
    int WriteSensor(Binding binding, int value);

    BridgeChip chip_;
    SimulatedCamera& sensor_;
    std::vector<Property> table_;
    mutable std::mutex mutex_;
    std::map<int, int> stored_;
    std::vector<std::pair<int, int>> writes_;
};
