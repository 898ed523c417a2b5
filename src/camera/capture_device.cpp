/*
 * Forwards each call to the capture library with the stored handle and keeps no other state, so
 * two objects made on one handle act on the same source. Integer results pass through unchanged
 * for the caller to check, while the two dark-field queries reduce theirs to a bool. The methods
 * are const because the stored handle stays the same, even where a call changes the device.
 */
#include "camera/capture_device.h"

#include "sdk/capture/vcore_device.h"

VideoDeviceControls* CaptureDevice::Controls() const {
    return vcore_get_video_controls(capture_);
}

int CaptureDevice::GetFbs(int property, int* value) const {
    return vcore_get_fbs(capture_, property, value);
}

int CaptureDevice::PutFbs(int property, int value) const {
    return vcore_put_fbs(capture_, property, value);
}

int CaptureDevice::GetNxp(int property, int* value) const {
    return vcore_get_nxp(capture_, property, value);
}

int CaptureDevice::PutNxp(int property, int value) const {
    return vcore_put_nxp(capture_, property, value);
}

int CaptureDevice::RangeNxp(int property, int* minimum, int* maximum, int* defaultValue) const {
    return vcore_range_nxp(capture_, property, minimum, maximum, defaultValue);
}

int CaptureDevice::GetSam(int property, int* value) const {
    return vcore_get_sam(capture_, property, value);
}

int CaptureDevice::PutSam(int property, int value) const {
    return vcore_put_sam(capture_, property, value);
}

int CaptureDevice::RangeSam(int property, int* minimum, int* maximum, int* defaultValue) const {
    return vcore_range_sam(capture_, property, minimum, maximum, defaultValue);
}

int CaptureDevice::GetNegative() const {
    return vcore_get_negative(capture_);
}
int CaptureDevice::PutNegative(bool on) const {
    return vcore_put_negative(capture_, on ? 1 : 0);
}

int CaptureDevice::Flip() const {
    return vcore_get_flip(capture_);
}

int CaptureDevice::GetRoi(int* x, int* y, int* width, int* height) const {
    return vcore_get_roi(capture_, x, y, width, height);
}

int CaptureDevice::PutRoi(int x, int y, int width, int height) const {
    return vcore_put_roi(capture_, x, y, width, height);
}

void CaptureDevice::ResetOverlays() const {
    // PutRoi does not do this itself, so a caller changing the region has to call it first.
    vcore_reset(capture_);
}

bool CaptureDevice::DarkFieldOn() const {
    // A negative error code would convert to true; comparing with 0 makes a failed query, say -1,
    // read as off.
    return vcore_is_dfc(capture_) > 0;
}

bool CaptureDevice::HasDarkField() const {
    // False covers both a zero answer and a failed query, so callers cannot tell the two apart.
    return vcore_has_dfc(capture_) > 0;
}

int CaptureDevice::EnableDarkField(bool on) const {
    return vcore_dfc_enable(capture_, on ? 1 : 0);
}

int CaptureDevice::CaptureDarkField(int frames) const {
    return vcore_dfc_capture(capture_, frames);
}

int CaptureDevice::ImportDarkField(const std::filesystem::path& path) const {
    return vcore_dfc_import(capture_, path);
}

int CaptureDevice::ExportDarkField(const std::filesystem::path& path) const {
    return vcore_dfc_export(capture_, path);
}
