/*
 * Chooses the UVC route from the source kind, then confirms that the device offers it.
 */
#include "camera/uvc_group_source.h"

#include "camera/capture_device.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"

UvcGroupSource UvcSourceOf(const CameraContext& c, int otherChips) {
    // The handle is tested before CaptureDevice is built on it, and excluded chips are ruled out
    // first.
    if (c.sourceKind == int(CameraSourceKind::VideoDevice) && !(c.chipFlags & otherChips) && c.capture &&
        CaptureDevice(c.capture).Controls())
        return UvcGroupSource::Device;
    if (c.sourceKind == int(CameraSourceKind::NetworkCamera) && c.network &&
        (c.networkDevice.Flags() & NetCameraFlag::UvcOverNetwork))
        return UvcGroupSource::Network;
    return UvcGroupSource::None;
}
