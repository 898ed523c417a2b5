#pragma once
// Where a network camera's parameter-change notice goes: the side-bar dialog that shows the
// parameter, chosen by the parameter id and the camera's device flags.

#include "camera/side_bar_groups.h"

#include <cstdint>
#include <optional>

struct NetParamRoute {
    CameraDialog dialog = CameraDialog::ExposureNtv;
    // Flip parameters: the main window reloads the camera areas afterwards (1154 with this wparam).
    int flipMessage = 0;
    bool operator==(const NetParamRoute&) const = default;
};

struct NetParamFacts {
    std::uint32_t deviceFlags = 0;
    bool available = true;       // the device record offers the parameter
    bool vflipAvailable = false; // the device record offers parameter 36
    bool astronomy = false;
};

// The dialog of the parameter; none when the notice is ignored.
std::optional<NetParamRoute> RouteNetParam(int id, const NetParamFacts& facts);
