#pragma once
// The further simulated cameras, one for each camera family the side bar serves: a plain native
// camera, a trigger camera without still resolutions, network cameras with each set of device flags,
// and video (UVC) devices with and without white balance and with each bridge chip. The capture
// library lists them when the environment variable SCOPE_SIM_CAMERAS is set (to anything but "0")
// or a test asks for them.

#include "sdk/capture/frame_source.h"
#include "sdk/capture/vcore.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Tests: lists the further simulated cameras whatever the environment says (false: as it says).
void SetFurtherSimulatedCamerasListed(bool listed);
// The further simulated cameras, when they are listed.
std::vector<CameraDeviceInfo> FurtherSimulatedCameras();

// Opens one of them (or null for another identifier); `scale` shrinks the sensor for tests.
std::unique_ptr<FrameSource> OpenFurtherSimulatedCamera(const QString& id,
                                                        const std::function<CameraModel(CameraModel)>& scale);
// The network device flags of a simulated network camera (also the built-in "sim:network").
std::optional<std::uint32_t> SimulatedNetworkFlags(const QString& id);
// The bridge chip of a simulated video device (a BridgeChip number, 0 for none or another id).
int SimulatedDeviceChip(const QString& id);
