#pragma once
// The camera side bar, the camera module's docking pane. It is a placeholder for now: an empty
// surface that keeps the camera handed to it and the capture choice of its groups, so that the
// camera window's decisions (stills, capture format) read the side bar's answers.

#include "camera/camera_side_bar.h"
#include "camera/capture_choice.h"

class QWidget;

// What the side bar holds: the opened camera and its groups' capture answers.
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
};
CameraPaneState& CameraPane();

// The side bar's answers, read from CameraPane().
class CameraPaneSideBar final : public CameraSideBar {
public:
    void SetCamera(const CameraHandOver& camera) override;
    void OnCameraParam(int code, long long value) override;
    bool NeedsStillCapture() const override;
    int CaptureFormat() const override;
    void FillCameraList() override;
    std::vector<ActivityTaskGroup> TaskGroups() const override;
};

// The pane's surface.
QWidget* CreateCameraPaneContent(QWidget* parent);
