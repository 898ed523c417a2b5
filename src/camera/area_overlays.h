#pragma once
// Which camera areas the live view shows, as the side bar decides: an area is shown while the group
// of its feature is expanded and, for some cameras, while the feature's dialog has its area option
// checked. The side bar keeps the state it last published per feature and posts a request (show or
// hide, the area) to the main window for each change.

#include "camera/side_bar_groups.h"
#include "view/camera_area.h"

#include <functional>
#include <vector>

struct AreaRequest {
    bool show = false;
    CameraArea area = CameraArea::Exposure;
    bool operator==(const AreaRequest&) const = default;
};

// What the side bar knows when it decides.
struct AreaFacts {
    int variant = 0;
    bool colour = true;
    int sourceKind = 0;
    int chipFlags = 0;
    std::uint32_t networkFlags = 0;
    int triggerMode = 0;                    // of the trigger dialogs: 0 video mode
    bool autoExposureChecked = false;       // "Auto Exposure" of the variant's exposure or trigger dialog
    bool bridgeAutoExposureChecked = false; // "Auto Exposure" of the bridge-chip exposure dialog
    bool whiteBalanceRoiChecked = false;    // "ROI" of the variant's white-balance dialog
};

// 1 when the group is collapsed or absent, 0 when it is expanded.
using GroupCollapsedState = std::function<int(SidebarGroup)>;

class AreaOverlayState {
public:
    // Everything hidden, as after each rebuild of the groups.
    void Reset() { *this = AreaOverlayState{}; }
    // The states the groups start with; nothing is posted.
    void TakeInitial(const AreaFacts& facts, const GroupCollapsedState& collapsed);

    struct SyncResult {
        std::vector<AreaRequest> requests;
        bool histogramChanged = false; // the histogram group opened or closed: restart or stop its stream
    };
    // Compares the groups with the published state and gives what changed.
    SyncResult Sync(const AreaFacts& facts, const GroupCollapsedState& collapsed);

    // The exposure area of native and trigger cameras, and of bridge-chip cameras.
    AreaRequest ExposureArea(const AreaFacts& facts) const;
    AreaRequest BridgeExposureArea(const AreaFacts& facts) const;
    // The white-balance area of bridge-chip and 4k network cameras; none for other cameras.
    std::vector<AreaRequest> WhiteBalanceArea(const AreaFacts& facts) const;
    // The areas posted after a camera was handed over, from the stored states.
    std::vector<AreaRequest> AfterHandOver(const AreaFacts& facts) const;

    // Published states: 1 hidden, 0 shown.
    int histogram() const { return histogram_; }
    int exposure() const { return exposure_; }

private:
    int whiteBalance_ = 1, exposure_ = 1, histogram_ = 1, roi_ = 1, colourBlackBalance_ = 1,
        monoBlackBalance_ = 1;
};
