#pragma once
// Where a camera's parameter-change notice goes: the side-bar dialog that shows the parameter, and
// whether the main window must hear of a flip.

#include "camera/side_bar_groups.h"
#include "sdk/camera/net_camera.h"

#include <cstdint>
#include <optional>

struct NetworkParamFacts {
    int sourceKind = 0;
    std::uint32_t deviceFlags = 0; // the network device record's flags word
    bool available = true;         // the device record offers the parameter
    bool vflipAvailable = false;   // the device record offers the vertical flip (parameter 36)
    bool astronomy = false;
};

struct NetworkParamRoute {
    std::optional<CameraDialog> dialog; // none: the notice is ignored
    int flipNotice = 0;                 // the main window's flip notice: 2 vertical, 1 horizontal, 0 none
    bool operator==(const NetworkParamRoute&) const = default;
};

NetworkParamRoute RouteNetworkParam(const NetworkParamFacts& facts, int id);

// Whether the network device record offers the parameter (NetCameraDevice::ParamEntry).
bool NetworkParamOffered(const NetCameraDevice& device, int id);

// Network camera parameter ids the side bar reads itself.
namespace NetworkParam {
constexpr int AutoFocusFeedback = 28;
constexpr int VerticalFlip = 36;
constexpr int HorizontalFlip = 37;
} // namespace NetworkParam
// The native camera's parameter notice that carries the focus position.
constexpr int kUsbFocusNotice = 132;
