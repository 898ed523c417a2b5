#pragma once
// The camera side bar, the camera module's docking pane: it keeps the camera handed to it, chooses
// its variant and capability flags from that camera, and shows the variant's groups on its surface
// (CameraSideBarView) once the main window asked for it. The camera window's decisions (stills,
// capture format) read the side bar's answers.

#include "camera/camera_context.h"
#include "camera/camera_side_bar.h"
#include "camera/capture_choice.h"
#include "camera/side_bar_groups.h"

class CameraSideBarView;
class ModuleHost;
class QWidget;

// What the side bar holds: the opened camera, its variant and flags, and its groups' capture answers.
struct CameraPaneState {
    HVCORE capture = nullptr;
    NativeCameraInterface* camera = nullptr;
    OrvipanCamera* network = nullptr;
    int sourceKind = 0;
    int chipFlags = 0;
    const CameraModel* model = nullptr;
    int handOvers = 0; // cameras handed over, including "none"
    CaptureChoiceInput choice;
    int cameraListFills = 0;
    CameraContext context; // what every camera dialog sees
    SideBarFlags flags;    // current variant and capabilities
    SideBarFlags previous; // as they were at the start of the last hand-over
    int rebuilds = 0;      // group rebuilds after hand-overs
};
CameraPaneState& CameraPane();

// The side bar's mode from the application's identity and settings.
SideBarMode CurrentSideBarMode();

class CameraPaneSideBar final : public CameraSideBar {
public:
    // Reads the start variant and flags; the host (may be null) opens cameras chosen in the list.
    explicit CameraPaneSideBar(ModuleHost* host = nullptr);
    void SetCamera(const CameraHandOver& camera) override;
    void OnCameraParam(int code, long long value) override;
    bool NeedsStillCapture() const override;
    int CaptureFormat() const override;
    void FillCameraList() override;
    std::vector<ActivityTaskGroup> TaskGroups() const override;
    // Dark- and flat-field progress re-reads the state of its group.
    void OnCameraEvent(unsigned code) override;
};

// The pane's surface; it shows the side bar's current groups.
QWidget* CreateCameraPaneContent(QWidget* parent);
// Tells every hosted dialog, after the current event, that the camera's output format changed.
void NotifyOutputFormatChanged();
// The surface made last, or null when there is none.
CameraSideBarView* CameraPaneView();
