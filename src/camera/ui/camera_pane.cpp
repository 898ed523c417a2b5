#include "camera/ui/camera_pane.h"

#include <QWidget>

CameraPaneState& CameraPane() {
    static CameraPaneState state;
    return state;
}

void CameraPaneSideBar::SetCamera(const CameraHandOver& camera) {
    CameraPaneState& pane = CameraPane();
    pane.capture = camera.capture;
    pane.camera = camera.camera;
    pane.network = camera.network;
    pane.sourceKind = camera.sourceKind;
    pane.chipFlags = camera.chipFlags;
    pane.model = camera.model;
    ++pane.handOvers;
}

// The placeholder has no camera groups to route the notices to.
void CameraPaneSideBar::OnCameraParam(int, long long) {}

bool CameraPaneSideBar::NeedsStillCapture() const {
    return ::NeedsStillCapture(CameraPane().choice);
}

int CameraPaneSideBar::CaptureFormat() const {
    return ::GetCaptureFormat(CameraPane().choice);
}

void CameraPaneSideBar::FillCameraList() {
    ++CameraPane().cameraListFills;
}

std::vector<ActivityTaskGroup> CameraPaneSideBar::TaskGroups() const {
    return {};
}

QWidget* CreateCameraPaneContent(QWidget* parent) {
    auto* surface = new QWidget(parent);
    surface->setAutoFillBackground(true);
    surface->setBackgroundRole(QPalette::Base);
    return surface;
}
