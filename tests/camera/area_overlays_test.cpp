/*
 * Checks which camera areas are asked to show or hide as side bar groups open and close. The tests
 * build AreaFacts by hand, record a first state with TakeInitial and then compare the list of
 * AreaRequest that Sync, AfterHandOver or WhiteBalanceArea gives back. TakeInitial has to come
 * first, because Sync reports only differences from the state held so far. Requests are compared
 * as vectors, so their order counts as well as their content.
 */
#include "camera/area_overlays.h"
#include "camera/camera_session.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using A = CameraArea;
using G = SidebarGroup;
namespace V = SideBarVariant;

// Groups by their collapsed state; an absent group counts as collapsed.
struct Groups {
    // Zero means open and one collapsed, so an empty map stands for a side bar with everything
    // closed.
    std::map<G, int> collapsed;
    GroupCollapsedState Query() const {
        // The function holds a pointer to this Groups and searches the map when called. Later
        // changes to collapsed are therefore seen, but the object must outlive the function.
        return [this](G g) {
            const auto it = collapsed.find(g);
            return it == collapsed.end() ? 1 : it->second;
        };
    }
};

TEST(AreaOverlays, ExpandingGroupsPostsTheirAreas) {
    // One group opened and closed again: expanded and collapsed are the requests expected at each
    // step, histogram whether both steps report a histogram change.
    struct Case {
        const char* what;
        AreaFacts facts;
        G group;
        std::vector<AreaRequest> expanded, collapsed;
        bool histogram;
    };
    AreaFacts native;
    AreaFacts mono = native;
    mono.colour = false;
    AreaFacts autoOn = native;
    autoOn.autoExposureChecked = true;
    // Copies autoOn and changes only the variant, so triggerMode keeps its default and auto
    // exposure stays checked. The next copy differs by triggerMode alone, which is enough to turn
    // the exposure area off.
    AreaFacts triggerVideo = autoOn;
    triggerVideo.variant = V::Trigger;
    AreaFacts triggered = triggerVideo;
    triggered.triggerMode = 1;
    AreaFacts sam;
    sam.variant = V::Sam;
    sam.chipFlags = ChipFlag::Sam;
    // The sam exposure row expects a shown area although autoExposureChecked is left at its
    // default, so this flag is what decides it.
    sam.bridgeAutoExposureChecked = true;
    sam.whiteBalanceRoiChecked = true;
    AreaFacts nxp = sam;
    nxp.variant = V::Nxp;
    nxp.chipFlags = ChipFlag::Nxp;
    nxp.whiteBalanceRoiChecked = false;
    AreaFacts other;
    other.variant = V::Uvc;

    const Case cases[] = {
        {"colour white balance",
         native,
         G::WhiteBalance,
         {{true, A::WhiteBalance}},
         {{false, A::WhiteBalance}},
         false},
        {"monochrome white balance hides",
         mono,
         G::WhiteBalance,
         {{false, A::WhiteBalance}},
         {{false, A::WhiteBalance}},
         false},
        {"exposure without auto",
         native,
         G::ExposureGain,
         {{false, A::Exposure}},
         {{false, A::Exposure}},
         false},
        {"exposure with auto", autoOn, G::ExposureGain, {{true, A::Exposure}}, {{false, A::Exposure}}, false},
        {"trigger camera in video mode",
         triggerVideo,
         G::ExposureGain,
         {{true, A::Exposure}},
         {{false, A::Exposure}},
         false},
        {"trigger camera in trigger mode",
         triggered,
         G::ExposureGain,
         {{false, A::Exposure}},
         {{false, A::Exposure}},
         false},
        {"roi", native, G::Roi, {{true, A::Roi}}, {{false, A::Roi}}, false},
        {"colour black balance",
         native,
         G::BlackBalance,
         {{true, A::BlackBalance}},
         {{false, A::BlackBalance}},
         false},
        {"monochrome black balance",
         mono,
         G::BlackBalance,
         {{true, A::BlackBalance}},
         {{false, A::BlackBalance}},
         false},
        {"histogram posts nothing but restarts the stream", native, G::Histogram, {}, {}, true},
        {"sam roi", sam, G::Roi, {{true, A::Roi}}, {{false, A::Roi}}, false},
        {"sam white balance with its roi option",
         sam,
         G::WhiteBalance,
         {{true, A::WhiteBalance}},
         {{false, A::WhiteBalance}},
         false},
        {"nxp white balance without its roi option",
         nxp,
         G::WhiteBalance,
         {{false, A::WhiteBalance}},
         {{false, A::WhiteBalance}},
         false},
        {"sam exposure", sam, G::ExposureGain, {{true, A::Exposure}}, {{false, A::Exposure}}, false},
        {"sam histogram", sam, G::Histogram, {}, {}, true},
        {"nxp histogram is no group of its", nxp, G::Histogram, {}, {}, false},
        {"uvc posts nothing", other, G::WhiteBalance, {}, {}, false},
    };
    for (const Case& c : cases) {
        Groups groups;
        AreaOverlayState state;
        state.TakeInitial(c.facts, groups.Query());
        // Facts and groups equal those given to TakeInitial, so there is no difference to post.
        EXPECT_TRUE(state.Sync(c.facts, groups.Query()).requests.empty()) << c.what << ": nothing changed";
        groups.collapsed[c.group] = 0;
        AreaOverlayState::SyncResult opened = state.Sync(c.facts, groups.Query());
        EXPECT_EQ(opened.requests, c.expanded) << c.what;
        EXPECT_EQ(opened.histogramChanged, c.histogram) << c.what;
        // Sync has to store the open state, otherwise the same request would be posted at every
        // call.
        EXPECT_TRUE(state.Sync(c.facts, groups.Query()).requests.empty()) << c.what << ": posted once";
        groups.collapsed[c.group] = 1;
        AreaOverlayState::SyncResult closed = state.Sync(c.facts, groups.Query());
        EXPECT_EQ(closed.requests, c.collapsed) << c.what;
        EXPECT_EQ(closed.histogramChanged, c.histogram) << c.what;
    }
}

TEST(AreaOverlays, InitialStatesPostNothingAndHandOverPostsFromThem) {
    Groups groups;
    // Three groups are open from the start; BlackBalance and ExposureGain are left out, hence
    // closed.
    groups.collapsed = {{G::WhiteBalance, 0}, {G::Roi, 0}, {G::Histogram, 0}};
    AreaFacts usb;
    usb.sourceKind = int(CameraSourceKind::UsbCamera);
    AreaOverlayState state;
    state.TakeInitial(usb, groups.Query());
    EXPECT_EQ(state.histogram(), 0);
    EXPECT_TRUE(state.Sync(usb, groups.Query()).requests.empty());
    // A hand-over posts the current state even though nothing changed: open groups give true,
    // closed ones false. The open histogram group adds no request.
    EXPECT_EQ(state.AfterHandOver(usb),
              (std::vector<AreaRequest>{
                  {true, A::WhiteBalance}, {true, A::Roi}, {false, A::BlackBalance}, {false, A::Exposure}}));

    struct Case {
        const char* what;
        int kind, chips;
        std::uint32_t netFlags;
        std::vector<AreaRequest> posts;
    };
    const Case cases[] = {
        {"nxp: roi always hidden (no roi group)",
         int(CameraSourceKind::VideoDevice),
         ChipFlag::Nxp,
         0,
         {{false, A::WhiteBalance}, {false, A::Roi}}},
        {"fbs: white balance only",
         int(CameraSourceKind::VideoDevice),
         ChipFlag::Fbs,
         0,
         {{false, A::WhiteBalance}}},
        {"sam",
         int(CameraSourceKind::VideoDevice),
         ChipFlag::Sam,
         0,
         {{false, A::WhiteBalance}, {false, A::Exposure}, {false, A::Roi}}},
        {"video device without chip", int(CameraSourceKind::VideoDevice), 0, 0, {}},
        {"4k network camera",
         int(CameraSourceKind::NetworkCamera),
         0,
         NetCameraFlag::CameraAreas,
         {{false, A::WhiteBalance}}},
        {"other network camera", int(CameraSourceKind::NetworkCamera), 0, 0, {}},
        {"video file", int(CameraSourceKind::VideoFile), 0, 0, {}},
    };
    for (const Case& c : cases) {
        AreaFacts facts;
        // The variant is the same in every row, so the differing results come from source kind,
        // chip flags and network flags.
        facts.variant = V::Nxp;
        facts.sourceKind = c.kind;
        facts.chipFlags = c.chips;
        facts.networkFlags = c.netFlags;
        AreaOverlayState fresh;
        // With an empty Groups every group is closed, so each expected request is a hide. The
        // temporary lives until the end of this statement, long enough for TakeInitial to call the
        // query.
        fresh.TakeInitial(facts, Groups{}.Query());
        EXPECT_EQ(fresh.AfterHandOver(facts), c.posts) << c.what;
    }
}

TEST(AreaOverlays, WhiteBalanceAreaOfBridgeAnd4kCameras) {
    AreaFacts facts;
    facts.sourceKind = int(CameraSourceKind::VideoDevice);
    facts.chipFlags = ChipFlag::Fbs;
    facts.whiteBalanceRoiChecked = true;
    facts.variant = V::Fbs;
    Groups groups;
    groups.collapsed[G::WhiteBalance] = 0;
    AreaOverlayState state;
    state.TakeInitial(facts, groups.Query());
    EXPECT_EQ(state.WhiteBalanceArea(facts), (std::vector<AreaRequest>{{true, A::WhiteBalance}}));
    facts.whiteBalanceRoiChecked = false;
    EXPECT_EQ(state.WhiteBalanceArea(facts), (std::vector<AreaRequest>{{false, A::WhiteBalance}}));
    // A USB camera gets an empty list here, though its group is still open.
    facts.sourceKind = int(CameraSourceKind::UsbCamera);
    EXPECT_TRUE(state.WhiteBalanceArea(facts).empty());
}

} // namespace
