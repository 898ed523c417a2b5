#pragma once
// The camera windows' frames for the file commands (files/live_camera_frames.h), offered by the
// camera module: grabbing a live frame, the current camera window and still requests.

#include "files/live_camera_frames.h"

class CameraFramesService final : public LiveCameraFrames {
public:
    bool CanGrabFrame(QMdiSubWindow& window) override;
    bool FrameSource(QMdiSubWindow& window, LiveFrameSource* source) override;
    QMdiSubWindow* CurrentCameraWindow() override;
    bool NeedsCameraStill(const QMdiSubWindow& window) override;
    bool RequestCameraStill(QMdiSubWindow& window, int target) override;
};
