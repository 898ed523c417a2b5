/*
 * Forwards device property calls from a session handle to whatever its frame source offers: driver
 * controls, bridge-chip properties or a region of interest. Chip calls go through one lookup that
 * also checks the chip's kind, and thin public wrappers fix that kind. Nothing is kept here; each
 * call looks the source up again, and a missing source or interface becomes -1 or null.
 */
#include "sdk/capture/vcore_device.h"

#include "sdk/camera/sim_bridge_chip.h"
#include "sdk/capture/frame_source.h"
#include "sdk/capture/sim_devices.h"
#include "sdk/capture/vcore_playback.h"

namespace {

constexpr int kFail = -1;

// Answers null for a chip of another kind, so a property number reaches only the chip it was meant
// for. With a Sam chip on the source, vcore_get_nxp therefore returns -1 without touching the
// device.
BridgeChipProperties* Chip(HVCORE h, BridgeChip chip) {
    FrameSource* source = vcore_frame_source(h);
    BridgeChipProperties* props = source ? source->BridgeChipProps() : nullptr;
    return props && props->chip() == chip ? props : nullptr;
}

int Get(HVCORE h, BridgeChip chip, int id, int* value) {
    BridgeChipProperties* props = Chip(h, chip);
    return props ? props->Get(id, value) : kFail;
}

int Put(HVCORE h, BridgeChip chip, int id, int value) {
    BridgeChipProperties* props = Chip(h, chip);
    return props ? props->Put(id, value) : kFail;
}

// The range goes into a local first, so the caller's variables stay untouched on failure. Each
// output pointer may be null when that bound is not wanted.
int Range(HVCORE h, BridgeChip chip, int id, int* minimum, int* maximum, int* defaultValue) {
    BridgeChipProperties* props = Chip(h, chip);
    ChipPropertyRange range;
    if (!props || props->Range(id, &range) < 0)
        return kFail;
    if (minimum)
        *minimum = range.minimum;
    if (maximum)
        *maximum = range.maximum;
    if (defaultValue)
        *defaultValue = range.defaultValue;
    return 0;
}

} // namespace

VideoDeviceControls* vcore_get_video_controls(HVCORE h) {
    FrameSource* source = vcore_frame_source(h);
    return source ? source->VideoControls() : nullptr;
}

int vcore_get_fbs(HVCORE h, int id, int* value) {
    return Get(h, BridgeChip::Fbs, id, value);
}
int vcore_put_fbs(HVCORE h, int id, int value) {
    return Put(h, BridgeChip::Fbs, id, value);
}
int vcore_get_nxp(HVCORE h, int id, int* value) {
    return Get(h, BridgeChip::Nxp, id, value);
}
int vcore_put_nxp(HVCORE h, int id, int value) {
    return Put(h, BridgeChip::Nxp, id, value);
}
int vcore_range_nxp(HVCORE h, int id, int* minimum, int* maximum, int* defaultValue) {
    return Range(h, BridgeChip::Nxp, id, minimum, maximum, defaultValue);
}
int vcore_get_sam(HVCORE h, int id, int* value) {
    return Get(h, BridgeChip::Sam, id, value);
}
int vcore_put_sam(HVCORE h, int id, int value) {
    return Put(h, BridgeChip::Sam, id, value);
}
int vcore_range_sam(HVCORE h, int id, int* minimum, int* maximum, int* defaultValue) {
    return Range(h, BridgeChip::Sam, id, minimum, maximum, defaultValue);
}

// The result carries both the bits and the failure: bits count only when GetFlip did not report a
// negative value, otherwise the answer is -1.
int vcore_get_flip(HVCORE h) {
    VideoDeviceControls* controls = vcore_get_video_controls(h);
    int bits = 0;
    return controls && controls->GetFlip(&bits) >= 0 ? bits : kFail;
}

int vcore_put_flip(HVCORE h, int bits, int mask) {
    VideoDeviceControls* controls = vcore_get_video_controls(h);
    return controls ? controls->PutFlip(bits, mask) : kFail;
}

int vcore_get_roi(HVCORE h, int* x, int* y, int* width, int* height) {
    FrameSource* source = vcore_frame_source(h);
    return source ? source->GetRoi(x, y, width, height) : kFail;
}

int vcore_put_roi(HVCORE h, int x, int y, int width, int height) {
    FrameSource* source = vcore_frame_source(h);
    return source ? source->PutRoi(x, y, width, height) : kFail;
}

// Works from the device description instead of a handle, so the chip can be learned before a
// session exists.
int vcore_device_chip(const CameraDeviceInfo& source) {
    return SimulatedDeviceChip(source.id);
}
