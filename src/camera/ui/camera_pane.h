#pragma once
// The camera side bar, the camera module's docking pane: it keeps the camera handed to it, chooses
// its variant and capability flags from that camera, and shows the variant's groups on its surface
// (CameraSideBarView) once the main window asked for it. The camera window's decisions (stills,
// capture format) read the side bar's answers.

#include "camera/camera_side_bar.h"
#include "camera/ui/camera_pane_state.h"

class ModuleHost;
class QWidget;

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
