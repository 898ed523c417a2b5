/*
 * Reads the flips and rotation of the current source and maps rectangles through them. Each source
 * kind has its own way of being asked, and whatever cannot be read counts as not flipped and not
 * turned. The mapping itself touches no camera: it works on the orientation and the picture size
 * its caller passes.
 */
#include "camera/camera_area_mapping.h"

#include "camera/bridge_chip_access.h"
#include "camera/camera_session.h"
#include "camera/capture_device.h"
#include "platform/camera_source_kind.h"

namespace {

AreaRect Flip(AreaRect r, const CameraOrientation& o, float wp, float hp) {
    // Left and right trade places so that left stays the smaller: in a picture 100 wide, 10..30
    // becomes 70..90.
    if (o.hflip)
        r = {wp - r.right, r.top, wp - r.left, r.bottom};
    if (o.vflip)
        r = {r.left, hp - r.bottom, r.right, hp - r.top};
    return r;
}

// A failed read counts as off, whatever the value holds.
bool IsOn(int result, int value) {
    return result >= 0 && value != 0;
}

} // namespace

CameraOrientation ReadCameraOrientation(const CameraSession& s, BridgeChipAccess* chips) {
    CameraOrientation o;
    int h = 0, v = 0;
    switch (CameraSourceKind(s.sourceKind)) {
    case CameraSourceKind::UsbCamera:
        if (!s.camera)
            break;
        o.hflip = IsOn(s.camera->geometry().GetHFlip(&h), h);
        o.vflip = IsOn(s.camera->geometry().GetVFlip(&v), v);
        if (s.camera->GetOption(CameraOption::Rotation, &o.rotation) < 0)
            o.rotation = 0;
        break;
    case CameraSourceKind::NetworkCamera:
        if (!s.network || !(s.networkDevice.Flags() & NetCameraFlag::CameraAreas))
            break;
        o.vflip = IsOn(Orvipan_get_Para(s.network, NetParam::VFlip, &v), v);
        o.hflip = IsOn(Orvipan_get_Para(s.network, NetParam::HFlip, &h), h);
        break;
    case CameraSourceKind::VideoDevice:
        if (!chips)
            break;
        if (s.chipFlags & ChipFlag::Fbs) {
            o.hflip = IsOn(chips->Get(BridgeChip::Fbs, FbsProperty::HFlip, &h), h);
            o.vflip = IsOn(chips->Get(BridgeChip::Fbs, FbsProperty::VFlip, &v), v);
        } else if (s.chipFlags & ChipFlag::Nxp) {
            o.hflip = IsOn(chips->Get(BridgeChip::Nxp, NxpProperty::HFlip, &h), h);
            o.vflip = IsOn(chips->Get(BridgeChip::Nxp, NxpProperty::VFlip, &v), v);
        }
        break;
    default:
        break;
    }
    return o;
}

CameraOrientation DeviceRoiOrientation(int flipBits, int rotation) {
    CameraOrientation o;
    o.rotation = rotation;
    // The test for a negative value is needed because -1 has all bits set and would otherwise turn
    // both flips on.
    if (flipBits >= 0) {
        o.hflip = (flipBits & 1) != 0;
        o.vflip = (flipBits & 2) != 0;
    }
    return o;
}

CameraOrientation ReadRoiOrientation(const CameraSession& s, int rotation) {
    switch (CameraSourceKind(s.sourceKind)) {
    case CameraSourceKind::UsbCamera:
        // The native branch does not use the chip access, so null will do.
        return ReadCameraOrientation(s, nullptr);
    case CameraSourceKind::VideoDevice:
        return DeviceRoiOrientation(s.capture ? CaptureDevice(s.capture).Flip() : -1, rotation);
    default:
        return {};
    }
}

AreaRect MapCameraRect(const AreaRect& in, bool toSensor, const CameraOrientation& o, float wp, float hp,
                       bool geometryTurned) {
    // Brings the angle into 0..359, so -90 becomes 270. An angle that is not a quarter turn falls
    // to the default cases and only the flips apply.
    const int turn = ((o.rotation % 360) + 360) % 360;
    // The extent across which a quarter turn measures.
    const float e90 = geometryTurned ? hp : wp;
    const float e270 = geometryTurned ? wp : hp;
    const AreaRect& r = in;
    if (!toSensor) {
        const AreaRect f = Flip(in, o, wp, hp);
        switch (turn) {
        case 90:
            // With a turned 100 x 50 picture e90 is 50, so {10, 20, 30, 40} becomes {10, 10, 30,
            // 30}; the 90 case further down takes it back.
            return {e90 - f.bottom, f.left, e90 - f.top, f.right};
        case 180:
            return {wp - f.right, hp - f.bottom, wp - f.left, hp - f.top};
        case 270:
            return {f.top, e270 - f.right, f.bottom, e270 - f.left};
        default:
            return f;
        }
    }
    AreaRect u = r;
    switch (turn) {
    case 90:
        u = {r.top, e90 - r.right, r.bottom, e90 - r.left};
        break;
    case 180:
        u = {wp - r.right, hp - r.bottom, wp - r.left, hp - r.top};
        break;
    case 270:
        u = {e270 - r.bottom, r.left, e270 - r.top, r.right};
        break;
    default:
        break;
    }
    // The flips come last here because they came first on the way to the display; each flip is its
    // own inverse.
    return Flip(u, o, wp, hp);
}
