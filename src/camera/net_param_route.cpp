/*
 * Picks the dialog for a parameter notice in one switch, where neighbouring ids share a dialog
 * family and the device flags select the variant. The result depends on the arguments alone, and
 * an empty one means that no dialog takes the notice.
 */
#include "camera/net_param_route.h"

namespace {

constexpr std::uint32_t kSwitchableWb = 0x10, kUvc = 0x20, kGainWb = 0x40, kAutofocus = 0x100, kAreas = 0x800;

std::optional<NetParamRoute> To(CameraDialog dialog, int flipMessage = 0) {
    return NetParamRoute{dialog, flipMessage};
}

} // namespace

std::optional<NetParamRoute> RouteNetParam(int id, const NetParamFacts& f) {
    if (!f.available)
        return std::nullopt;
    const std::uint32_t flags = f.deviceFlags;
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 11:
    case 17:
        return To((flags & kUvc) ? CameraDialog::ExposureUvc : CameraDialog::ExposureNtv);
    case 4:
    case 5:
        // The order of the tests matters: flags 0x60 still give WbUvc, while 0x40 alone drops ids
        // 4 and 5.
        if (flags & kUvc)
            return To(CameraDialog::WbUvc);
        if (flags & kGainWb)
            return std::nullopt;
        return To((flags & kSwitchableWb) ? CameraDialog::NetCheckWb : CameraDialog::NetOnePushWb);
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return To((flags & kUvc) ? CameraDialog::HsbUvc : CameraDialog::HsbNtv);
    case 13:
        return To(CameraDialog::Sample);
    case 14:
        return f.astronomy ? std::nullopt : To(CameraDialog::PowerLineUvc);
    case 15:
        return To(CameraDialog::Bandwidth);
    case 18:
        return f.astronomy ? std::nullopt : To(CameraDialog::MiscUvcNet);
    case 19:
    case 20:
    case 21:
        // The reverse of ids 4 and 5: without 0x40 these are dropped. Flags 0x50 give
        // NetCheckGainWb, 0x840 Wb4k and 0x40 alone NetOnePushGainWb; 0x10 wins over 0x800.
        if (!(flags & kGainWb))
            return std::nullopt;
        if (flags & kSwitchableWb)
            return To(CameraDialog::NetCheckGainWb);
        return To((flags & kAreas) ? CameraDialog::Wb4k : CameraDialog::NetOnePushGainWb);
    case 25:
        return (flags & kAutofocus) ? To(CameraDialog::Autofocus) : std::nullopt;
    case 36:
        // The dialog is returned either way; for both flip ids the message depends on parameter 36
        // being offered.
        return To(CameraDialog::Flip, f.vflipAvailable ? 2 : 0);
    case 37:
        return To(CameraDialog::Flip, f.vflipAvailable ? 1 : 0);
    default:
        // Parameter 24 (codec) goes to a dialog the side bar never creates.
        return std::nullopt;
    }
}
