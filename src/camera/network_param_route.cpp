/*
 * Routes a notice in two stages: RouteNetworkParam first sorts by the kind of source, then
 * NetworkDialog chooses a network camera's dialog from the id and the device flags. The flip
 * notice is added afterwards, so a route can carry a dialog without one. A default route, with no
 * dialog and a notice of 0, stands for an ignored notice.
 */
#include "camera/network_param_route.h"

#include "platform/camera_source_kind.h"

namespace {

using D = CameraDialog;

// Device flags of the network record that choose among a parameter's dialogs.
constexpr std::uint32_t kCheckBoxes = 0x10, kUvcStyle = 0x20, kRgbGains = 0x40, kAutofocus = 0x100,
                        kFourK = 0x800;

std::optional<CameraDialog> NetworkDialog(const NetworkParamFacts& f, int id) {
    const std::uint32_t flags = f.deviceFlags;
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 11:
    case 17:
        return flags & kUvcStyle ? D::ExposureUvc : D::ExposureNtv;
    case 4:
    case 5:
        // Tested before the gains flag, so a device with both, 0x60, still gets WbUvc.
        if (flags & kUvcStyle)
            return D::WbUvc;
        if (flags & kRgbGains)
            return std::nullopt;
        return flags & kCheckBoxes ? D::NetCheckWb : D::NetOnePushWb;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return flags & kUvcStyle ? D::HsbUvc : D::HsbNtv;
    case 13:
        return D::Sample;
    case 14:
        // The explicit optional gives both arms a common type; std::nullopt and a plain enum value
        // have none.
        return f.astronomy ? std::nullopt : std::optional(D::PowerLineUvc);
    case 15:
        return D::Bandwidth;
    case 18:
        return f.astronomy ? std::nullopt : std::optional(D::MiscUvcNet);
    case 19:
    case 20:
    case 21:
        if (!(flags & kRgbGains))
            return std::nullopt;
        // Reached only with the gains flag set; check boxes take precedence over 0x800.
        if (flags & kCheckBoxes)
            return D::NetCheckGainWb;
        return flags & kFourK ? D::Wb4k : D::NetOnePushGainWb;
    case 25:
        return flags & kAutofocus ? std::optional(D::Autofocus) : std::nullopt;
    case NetworkParam::VerticalFlip:
    case NetworkParam::HorizontalFlip:
        return D::Flip;
    default: // 24, the codec list, has no window in the side bar
        return std::nullopt;
    }
}

} // namespace

NetworkParamRoute RouteNetworkParam(const NetworkParamFacts& facts, int id) {
    NetworkParamRoute route;
    // Handled before the availability test, so a USB camera's focus notice is routed whatever the
    // network facts say.
    if (facts.sourceKind == int(CameraSourceKind::UsbCamera)) {
        if (id == kUsbFocusNotice)
            route.dialog = D::Autofocus;
        return route;
    }
    if (facts.sourceKind != int(CameraSourceKind::NetworkCamera) || !facts.available)
        return route;
    route.dialog = NetworkDialog(facts, id);
    // The vertical-flip fact gates both directions; without it a horizontal flip still reaches the
    // dialog but leaves the notice at 0.
    if ((id == NetworkParam::VerticalFlip || id == NetworkParam::HorizontalFlip) && facts.vflipAvailable)
        route.flipNotice = id == NetworkParam::VerticalFlip ? 2 : 1;
    return route;
}

bool NetworkParamOffered(const NetCameraDevice& device, int id) {
    return device.ParamEntry(id).available;
}
