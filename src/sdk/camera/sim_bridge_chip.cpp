/*
 * Emulates the numbered property interface of three bridge chips with a table that the constructor
 * fills for one chip, each row tying an id to a range and a binding. Get and Put look the id up,
 * then either use a value kept by the chip or convert units and call the sensor's exposure or
 * geometry controls. Sensor-backed values are not cached here, so a change made directly on the
 * sensor shows in the next Get. The mutex guards the stored values and the write log and is
 * released before the sensor is called; the table stays fixed after construction and is read
 * without it.
 */
#include "sdk/camera/sim_bridge_chip.h"

#include "sdk/camera/sim_camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFail = -1;
constexpr int kGain64Step = 25; // sensor gain per step of the fbs gain: 0..63 gives 1x..16.75x
// Target step n stands for a sensor target of 20 + 10 * n, so steps 0..19 cover 20..210 and the
// default step 9 means 110.
constexpr int kTarget19Base = 20, kTarget19Step = 10;

} // namespace

// The rectangle edges use integer division: a width of 2592 gives left 1036 and right 1555. One
// chip stores these edges, another stores left plus a width of 519.
BridgeChipProperties::BridgeChipProperties(BridgeChip chip, SimulatedCamera& sensor, int width, int height,
                                           int nxpLevel)
    : chip_(chip), sensor_(sensor) {
    // The white-balance rectangle starts as the middle fifth of the picture.
    const int left = width * 2 / 5, top = height * 2 / 5, right = width * 3 / 5, bottom = height * 3 / 5;
    switch (chip) {
    case BridgeChip::Fbs:
        table_ = {{FbsProperty::HFlip, {0, 1, 0}, Binding::HFlip},
                  {FbsProperty::VFlip, {0, 1, 0}, Binding::VFlip},
                  {FbsProperty::AutoExposure, {0, 1, 1}, Binding::AutoExposure},
                  {FbsProperty::ExposureMs, {1, 999, 16}, Binding::ExposureMs},
                  {FbsProperty::Gain, {0, 63, 0}, Binding::Gain64},
                  {FbsProperty::Target, {0, 19, 9}, Binding::Target19},
                  {FbsProperty::WbLeft, {0, width, left}, Binding::Stored},
                  {FbsProperty::WbRight, {0, width, right}, Binding::Stored},
                  {FbsProperty::WbTop, {0, height, top}, Binding::Stored},
                  {FbsProperty::WbBottom, {0, height, bottom}, Binding::Stored},
                  {FbsProperty::Saturation, {0, 15, 8}, Binding::Stored},
                  {FbsProperty::Contrast, {0, 15, 8}, Binding::Stored},
                  {FbsProperty::Gamma, {0, 63, 32}, Binding::Stored},
                  {FbsProperty::ColourMode, {0, 2, 0}, Binding::Stored},
                  {FbsProperty::PowerLine, {0, 2, 0}, Binding::Stored},
                  {FbsProperty::Sharpness, {0, 7, 3}, Binding::Stored},
                  {FbsProperty::Denoise, {0, 7, 5}, Binding::Stored},
                  {FbsProperty::WbRed, {0, 63, 18}, Binding::Stored},
                  {FbsProperty::WbBlue, {0, 63, 20}, Binding::Stored},
                  {FbsProperty::WbMode, {0, 2, 1}, Binding::Stored}};
        break;
    case BridgeChip::Nxp:
        table_ = {{NxpProperty::HFlip, {0, 1, 0}, Binding::HFlip},
                  {NxpProperty::VFlip, {0, 1, 0}, Binding::VFlip},
                  {NxpProperty::Target, {16, 220, 120}, Binding::Target},
                  {NxpProperty::WbLeft, {0, width, left}, Binding::Stored},
                  {NxpProperty::WbWidth, {48, width, right - left}, Binding::Stored},
                  {NxpProperty::WbTop, {0, height, top}, Binding::Stored},
                  {NxpProperty::WbHeight, {32, height, bottom - top}, Binding::Stored},
                  {NxpProperty::ExposureMs, {1, 5000, 20}, Binding::ExposureMs},
                  {NxpProperty::Streaming, {0, 1, 1}, Binding::Stored},
                  {NxpProperty::Denoise, {0, 15, 4}, Binding::Stored},
                  {NxpProperty::WbGains, {0x1010, 0xF0F0, 0x4040}, Binding::Stored},
                  {NxpProperty::WbMode, {0, 2, 1}, Binding::Stored},
                  {NxpProperty::VariantLevel, {0, 15, nxpLevel}, Binding::ReadOnly}};
        // Only chips of variant level 2 and later switch auto exposure themselves.
        if (nxpLevel >= 2)
            table_.push_back({NxpProperty::AutoExposure, {0, 1, 1}, Binding::AutoExposure});
        break;
    case BridgeChip::Sam:
        // Gain in percent and exposure in microseconds match the sensor's own units, so these rows
        // need no conversion in ReadSensor and WriteSensor.
        table_ = {{SamProperty::Gain, {100, 1600, 100}, Binding::GainPercent},
                  {SamProperty::ExposureUs, {100, 2000000, 20000}, Binding::ExposureUs},
                  {SamProperty::AutoExposure, {0, 1, 1}, Binding::AutoExposure},
                  {SamProperty::Target, {16, 208, 120}, Binding::Target},
                  {SamProperty::VFlip, {0, 1, 0}, Binding::VFlip},
                  {SamProperty::HFlip, {0, 1, 0}, Binding::HFlip},
                  // State words: any value passes (a frame count carries 0xFF in its top byte).
                  {SamProperty::FlatFieldState, {0, 0, 0}, Binding::Stored},
                  {SamProperty::FlatFieldStart, {0, 1, 0}, Binding::Stored},
                  {SamProperty::WbRed, {0, 255, 128}, Binding::Stored},
                  {SamProperty::WbGreen, {0, 255, 64}, Binding::Stored},
                  {SamProperty::WbBlue, {0, 255, 128}, Binding::Stored},
                  {SamProperty::WbMode, {0, 3, 1}, Binding::Stored}};
        break;
    // The table stays empty, so Find returns null and every Get, Put and Range fails.
    case BridgeChip::None:
        break;
    }
    // Get reads stored_ with at(), which throws for a missing key, so each row the chip keeps
    // itself needs an entry from the start. Defaults of sensor-backed rows are only reported by
    // Range; they are not written to the sensor.
    for (const Property& p : table_)
        if (p.binding == Binding::Stored || p.binding == Binding::ReadOnly)
            stored_[p.id] = p.range.defaultValue;
}

const BridgeChipProperties::Property* BridgeChipProperties::Find(int id) const {
    // The dragging bit is a flag laid over the id. Masking it here lets a write made during a drag
    // find the same row as a plain one; for other chips the bit would count as part of the id.
    if (chip_ == BridgeChip::Nxp)
        id &= ~NxpProperty::Dragging;
    const auto it =
        std::find_if(table_.begin(), table_.end(), [id](const Property& p) { return p.id == id; });
    // The pointer refers into table_, which is valid for callers because no row is added or
    // removed after the constructor.
    return it == table_.end() ? nullptr : &*it;
}

int BridgeChipProperties::Get(int id, int* value) const {
    const Property* p = Find(id);
    if (!p || !value)
        return kFail;
    if (p->binding == Binding::Stored || p->binding == Binding::ReadOnly) {
        std::lock_guard lock(mutex_);
        *value = stored_.at(p->id);
        return 0;
    }
    // Reached without holding mutex_, so the sensor's own locking never nests inside the chip's.
    return ReadSensor(p->binding, value);
}

int BridgeChipProperties::Put(int id, int value) {
    {
        // The write is logged before any check, so refused writes appear in the log too. The block
        // ends the lock early: mutex_ is not recursive, and a stored property locks it again
        // below.
        std::lock_guard lock(mutex_);
        // The newest writes only: a long session drags sliders many times.
        if (writes_.size() >= 256)
            writes_.erase(writes_.begin());
        writes_.emplace_back(id, value);
    }
    const Property* p = Find(id);
    if (!p || p->binding == Binding::ReadOnly)
        return kFail;
    // A range of 0..0 marks a state word that takes any value; without this test only 0 would
    // pass.
    const bool anyValue = p->range.minimum == 0 && p->range.maximum == 0;
    if (!anyValue && (value < p->range.minimum || value > p->range.maximum))
        return kFail;
    if (p->binding == Binding::Stored) {
        std::lock_guard lock(mutex_);
        // The key is the row's id, not the caller's, so a write with the dragging bit and a later
        // read without it meet in one entry.
        stored_[p->id] = value;
        return 0;
    }
    // The value has passed the chip's range, but the sensor can still refuse it, and its result
    // goes back unchanged.
    return WriteSensor(p->binding, value);
}

int BridgeChipProperties::Range(int id, ChipPropertyRange* range) const {
    const Property* p = Find(id);
    if (!p || !range)
        return kFail;
    *range = p->range;
    return 0;
}

int BridgeChipProperties::ReadSensor(Binding binding, int* value) const {
    int r = 0;
    switch (binding) {
    case Binding::AutoExposure:
        return sensor_.exposure().GetAutoExposure(value);
    // Milliseconds are rounded to the nearest and kept at 1 or more, the lowest value Put accepts:
    // 1499 us reads as 1, 1500 us as 2 and 200 us as 1.
    case Binding::ExposureMs:
    case Binding::ExposureUs: {
        unsigned us = 0;
        if ((r = sensor_.exposure().GetExposureTime(&us)) < 0)
            return r;
        *value = binding == Binding::ExposureUs ? int(us) : std::max(1, int((us + 500) / 1000));
        return 0;
    }
    // Adding half a step before dividing rounds to the nearest step: 350 percent gives (350 - 100
    // + 12) / 25 = 10, and writing 10 gives 350 again. Sensor gains beyond the 64 steps read as 0
    // or 63.
    case Binding::Gain64:
    case Binding::GainPercent: {
        int percent = 0;
        if ((r = sensor_.exposure().GetGain(&percent)) < 0)
            return r;
        *value = binding == Binding::GainPercent
                     ? percent
                     : std::clamp((percent - 100 + kGain64Step / 2) / kGain64Step, 0, 63);
        return 0;
    }
    // The same rounding with steps of ten: a sensor target of 120 gives (120 - 20 + 5) / 10 = 10.
    // Targets outside the steps read as 0 or 19.
    case Binding::Target19:
    case Binding::Target: {
        int target = 0;
        if ((r = sensor_.exposure().GetExposureTarget(&target)) < 0)
            return r;
        *value = binding == Binding::Target
                     ? target
                     : std::clamp((target - kTarget19Base + kTarget19Step / 2) / kTarget19Step, 0, 19);
        return 0;
    }
    case Binding::HFlip:
        return sensor_.geometry().GetHFlip(value);
    case Binding::VFlip:
        return sensor_.geometry().GetVFlip(value);
    case Binding::Stored:
    case Binding::ReadOnly:
        break;
    }
    return kFail;
}

// The inverse of ReadSensor. It checks nothing itself and relies on Put having tested the range,
// which also keeps the products below from overflowing.
int BridgeChipProperties::WriteSensor(Binding binding, int value) {
    switch (binding) {
    case Binding::AutoExposure:
        return sensor_.exposure().PutAutoExposure(value);
    case Binding::ExposureMs:
        return sensor_.exposure().PutExposureTime(unsigned(value) * 1000u);
    case Binding::ExposureUs:
        return sensor_.exposure().PutExposureTime(unsigned(value));
    case Binding::Gain64:
        return sensor_.exposure().PutGain(100 + kGain64Step * value);
    case Binding::GainPercent:
        return sensor_.exposure().PutGain(value);
    case Binding::Target19:
        return sensor_.exposure().PutExposureTarget(kTarget19Base + kTarget19Step * value);
    case Binding::Target:
        return sensor_.exposure().PutExposureTarget(value);
    case Binding::HFlip:
        return sensor_.geometry().PutHFlip(value);
    case Binding::VFlip:
        return sensor_.geometry().PutVFlip(value);
    // Values the chip keeps are handled in Get and Put before this point; the cases are listed so
    // that the switch names every binding.
    case Binding::Stored:
    case Binding::ReadOnly:
        break;
    }
    return kFail;
}
