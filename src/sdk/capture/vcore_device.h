#pragma once
// The capture library's access to the properties of video devices: their driver controls, the
// numbered properties of their bridge chip (fbs, nxp or sam) and their mirroring. Property calls
// return a negative value on failure: no such device, another chip, no such property.

#include "sdk/camera/video_device_controls.h"
#include "sdk/capture/vcore.h"

#include <filesystem>

// The driver controls of a video device; null for other sources.
VideoDeviceControls* vcore_get_video_controls(HVCORE h);

int vcore_get_fbs(HVCORE h, int id, int* value);
int vcore_put_fbs(HVCORE h, int id, int value);
int vcore_get_nxp(HVCORE h, int id, int* value);
int vcore_put_nxp(HVCORE h, int id, int value);
int vcore_range_nxp(HVCORE h, int id, int* minimum, int* maximum, int* defaultValue);
int vcore_get_sam(HVCORE h, int id, int* value);
int vcore_put_sam(HVCORE h, int id, int value);
int vcore_range_sam(HVCORE h, int id, int* minimum, int* maximum, int* defaultValue);

// Mirroring of a video device: bit 0 horizontal, bit 1 vertical; negative when it cannot mirror.
int vcore_get_flip(HVCORE h);
// Sets the bits of `mask` to those of `bits`.
int vcore_put_flip(HVCORE h, int bits, int mask);

// A video device's region of interest in video pixels; negative when the device has none. A ROI of
// the whole video ends it.
int vcore_get_roi(HVCORE h, int* x, int* y, int* width, int* height);
int vcore_put_roi(HVCORE h, int x, int y, int width, int height);

// The negative picture of sources that have none of their own (video devices): 1 on, 0 off,
// negative for other sources.
int vcore_get_negative(HVCORE h);
int vcore_put_negative(HVCORE h, int on);

// Dark-field correction of sources that do not correct their own frames (video devices): on, dark
// frame present, switch, capture from `quantity` frames (progress posted to the frame window as the
// dark-field progress message: frames taken, frames requested), and the 24-bit .bmp files of the
// dark frame. Negative on failure; an imported picture of another size than the video gives
// 0x80070057.
int vcore_is_dfc(HVCORE h);
int vcore_has_dfc(HVCORE h);
int vcore_dfc_enable(HVCORE h, int on);
int vcore_dfc_capture(HVCORE h, int quantity);
int vcore_dfc_import(HVCORE h, const std::filesystem::path& path);
int vcore_dfc_export(HVCORE h, const std::filesystem::path& path);

// The bridge chip a video device carries of itself (the simulated ones): 1 fbs, 2 nxp, 3 sam, 0
// none. Real devices name none; the configuration's device table names theirs.
int vcore_device_chip(const CameraDeviceInfo& source);
