/*
 * Turns the collapsed states of the side bar's groups, together with facts about the camera, into
 * requests to show or hide area overlays. TakeInitial stores starting states without producing
 * requests; Sync compares groups with the stored states, updates them and reports differences. The
 * other methods never query the groups: they build requests from the stored states and the facts
 * passed in, so they are only as current as the last TakeInitial or Sync.
 */
#include "camera/area_overlays.h"

#include "camera/camera_session.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"

namespace {

namespace V = SideBarVariant;
using G = SidebarGroup;

bool IsNativeFamily(int variant) {
    return variant == V::Native || variant == V::Trigger || variant == V::TriggerWithStills;
}

bool IsBridgeFamily(int variant) {
    return variant == V::Fbs || variant == V::Nxp || variant == V::Net4k || variant == V::Sam;
}

bool IsTriggerVariant(int variant) {
    return variant == V::Trigger || variant == V::TriggerWithStills;
}

// Stores the new state when it changed; true then.
bool Changed(int& stored, int now) {
    if (stored == now)
        return false;
    stored = now;
    return true;
}

} // namespace

void AreaOverlayState::TakeInitial(const AreaFacts& facts, const GroupCollapsedState& collapsed) {
    if (IsNativeFamily(facts.variant)) {
        whiteBalance_ = collapsed(G::WhiteBalance);
        exposure_ = collapsed(G::ExposureGain);
        histogram_ = collapsed(G::Histogram);
        roi_ = collapsed(G::Roi);
        (facts.colour ? colourBlackBalance_ : monoBlackBalance_) = collapsed(G::BlackBalance);
    } else if (facts.variant == V::Fbs || facts.variant == V::Nxp || facts.variant == V::Net4k) {
        // Only white balance is taken for these variants; their other states stay as they were.
        // After a Reset those are 1, so the first Sync of an Nxp chip with an expanded ROI group
        // requests that area.
        whiteBalance_ = collapsed(G::WhiteBalance);
    }
}

AreaOverlayState::SyncResult AreaOverlayState::Sync(const AreaFacts& facts,
                                                    const GroupCollapsedState& collapsed) {
    SyncResult result;
    auto& out = result.requests;
    if (IsNativeFamily(facts.variant)) {
        // Changed stores the new state before the request is built, so the request reads the
        // updated value. For a mono camera the state is still tracked, but the request is always
        // to hide.
        if (Changed(whiteBalance_, collapsed(G::WhiteBalance)))
            out.push_back({whiteBalance_ == 0 && facts.colour, CameraArea::WhiteBalance});
        // ExposureArea reads exposure_, so it must run after Changed has updated it.
        if (Changed(exposure_, collapsed(G::ExposureGain)))
            out.push_back(ExposureArea(facts));
        // The histogram has no camera area, so its change is reported as a flag instead of a
        // request.
        result.histogramChanged = Changed(histogram_, collapsed(G::Histogram));
        if (Changed(roi_, collapsed(G::Roi)))
            out.push_back({roi_ == 0, CameraArea::Roi});
        // Colour and mono cameras keep separate black-balance states; the reference lets Changed
        // update the one in use and leaves the other alone.
        int& blackBalance = facts.colour ? colourBlackBalance_ : monoBlackBalance_;
        if (Changed(blackBalance, collapsed(G::BlackBalance)))
            out.push_back({blackBalance == 0, CameraArea::BlackBalance});
    } else if (IsBridgeFamily(facts.variant)) {
        // The chip flags are tested first, so without them roi_ is not updated and a difference
        // stays pending for a later Sync that has them.
        if ((facts.chipFlags & (ChipFlag::Nxp | ChipFlag::Sam)) && Changed(roi_, collapsed(G::Roi)))
            out.push_back({roi_ == 0, CameraArea::Roi});
        if (Changed(whiteBalance_, collapsed(G::WhiteBalance)))
            out.push_back({whiteBalance_ == 0 && facts.whiteBalanceRoiChecked, CameraArea::WhiteBalance});
        if (facts.variant == V::Sam) {
            if (Changed(exposure_, collapsed(G::ExposureGain)))
                out.push_back(BridgeExposureArea(facts));
            result.histogramChanged = Changed(histogram_, collapsed(G::Histogram));
        }
    }
    return result;
}

AreaRequest AreaOverlayState::ExposureArea(const AreaFacts& facts) const {
    // Trigger variants also need video mode: with trigger mode 1 the area is hidden even while
    // auto exposure is checked.
    const bool option = IsTriggerVariant(facts.variant) ? facts.triggerMode == 0 && facts.autoExposureChecked
                                                        : facts.autoExposureChecked;
    return {exposure_ == 0 && option, CameraArea::Exposure};
}

AreaRequest AreaOverlayState::BridgeExposureArea(const AreaFacts& facts) const {
    return {exposure_ == 0 && facts.bridgeAutoExposureChecked, CameraArea::Exposure};
}

std::vector<AreaRequest> AreaOverlayState::WhiteBalanceArea(const AreaFacts& facts) const {
    const bool bridge = facts.sourceKind == int(CameraSourceKind::VideoDevice) &&
                        (facts.chipFlags & (ChipFlag::Fbs | ChipFlag::Nxp | ChipFlag::Sam));
    const bool net4k = facts.sourceKind == int(CameraSourceKind::NetworkCamera) &&
                       (facts.networkFlags & NetCameraFlag::CameraAreas);
    // An empty result means the camera has no such area to post, which differs from a request to
    // hide it.
    if (!bridge && !net4k)
        return {};
    return {{whiteBalance_ == 0 && facts.whiteBalanceRoiChecked, CameraArea::WhiteBalance}};
}

std::vector<AreaRequest> AreaOverlayState::AfterHandOver(const AreaFacts& facts) const {
    std::vector<AreaRequest> out;
    // The choice goes by source kind, not variant, and requests are made whether or not a state
    // changed, hiding ones included. Other source kinds give an empty list.
    switch (CameraSourceKind(facts.sourceKind)) {
    case CameraSourceKind::UsbCamera:
        out.push_back({whiteBalance_ == 0 && facts.colour, CameraArea::WhiteBalance});
        out.push_back({roi_ == 0, CameraArea::Roi});
        out.push_back(
            {(facts.colour ? colourBlackBalance_ : monoBlackBalance_) == 0, CameraArea::BlackBalance});
        out.push_back(ExposureArea(facts));
        break;
    case CameraSourceKind::VideoDevice:
        if (!(facts.chipFlags & (ChipFlag::Fbs | ChipFlag::Nxp | ChipFlag::Sam)))
            break;
        // With only the Sam flag set three requests come out, with only Nxp two, and with only Fbs
        // just this one.
        out.push_back({whiteBalance_ == 0 && facts.whiteBalanceRoiChecked, CameraArea::WhiteBalance});
        if (facts.chipFlags & ChipFlag::Sam)
            out.push_back(BridgeExposureArea(facts));
        if (facts.chipFlags & (ChipFlag::Nxp | ChipFlag::Sam))
            out.push_back({roi_ == 0, CameraArea::Roi});
        break;
    case CameraSourceKind::NetworkCamera:
        if (facts.networkFlags & NetCameraFlag::CameraAreas)
            out.push_back({whiteBalance_ == 0 && facts.whiteBalanceRoiChecked, CameraArea::WhiteBalance});
        break;
    default:
        break;
    }
    return out;
}
