#pragma once
// The capture library's access to the properties of video devices: their driver controls, the
// numbered properties of their bridge chip (fbs, nxp or sam) and their mirroring. Property calls
// return a negative value on failure: no such device, another chip, no such property.

#include "sdk/camera/video_device_controls.h"
#include "sdk/capture/vcore.h"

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

// The bridge chip a video device carries of itself (the simulated ones): 1 fbs, 2 nxp, 3 sam, 0
// none. Real devices name none; the configuration's device table names theirs.
int vcore_device_chip(const CameraDeviceInfo& source);
