#pragma once
// The camera side of live windows as the file commands use it: a service the camera module offers
// through the module host. Each window is a live image window (its frame).

class QMdiSubWindow;
struct LiveFrameSource;

class LiveCameraFrames {
public:
    virtual ~LiveCameraFrames() = default;
    // Whether the window's camera can hand over a frame now.
    virtual bool CanGrabFrame(QMdiSubWindow& window) = 0;
    // The frames of the window's camera session; false when the window shows no camera.
    virtual bool FrameSource(QMdiSubWindow& window, LiveFrameSource* source) = 0;
    // The current camera window; null when none.
    virtual QMdiSubWindow* CurrentCameraWindow() = 0;
    // Whether the window's camera takes its own stills, and asking it for one (a SnapTarget).
    virtual bool NeedsCameraStill(const QMdiSubWindow& window) = 0;
    virtual bool RequestCameraStill(QMdiSubWindow& window, int target) = 0;
};
