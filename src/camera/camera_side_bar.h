#pragma once
// The camera side bar as the camera window asks it: the window hands over the camera it opened (or
// none), passes the camera's parameter notices on, and reads the side bar's capture answers. The
// side bar offers itself through the module host.

#include "platform/activity_flags.h"
#include "sdk/capture/vcore.h"

#include <vector>

class OrvipanCamera;
class NativeCameraInterface;
struct CameraModel;

// The camera a camera window hands to the side bar; all empty: none.
struct CameraHandOver {
    HVCORE capture = nullptr;
    NativeCameraInterface* camera = nullptr; // the native camera (source kind 1)
    OrvipanCamera* network = nullptr;   // the network camera (source kind 2)
    int sourceKind = 0;                 // CameraSourceKind
    int chipFlags = 0;                  // ChipFlag bits
    const CameraModel* model = nullptr; // the native camera's model record
};

class CameraSideBar {
public:
    virtual ~CameraSideBar() = default;
    virtual void SetCamera(const CameraHandOver& camera) = 0;
    // A camera parameter changed (network cameras and the native camera's notices).
    virtual void OnCameraParam(int code, long long value) = 0;
    // Whether a still needs the camera's own still capture, and the capture format of frames.
    virtual bool NeedsStillCapture() const = 0;
    virtual int CaptureFormat() const = 0;
    // Refills the side bar's camera list from the application's device list.
    virtual void FillCameraList() = 0;
    // The side bar's task groups, which the activity word tells of each change.
    virtual std::vector<ActivityTaskGroup> TaskGroups() const = 0;

    // An event of the native camera (CameraEventCode), after the camera was handed it back.
    virtual void OnCameraEvent(unsigned code) { (void)code; }
};

// The side bar's capture format, RGB24 when there is no side bar.
int SideBarCaptureFormat();
// Whether the side bar asks for the camera's own still; false when there is no side bar.
bool SideBarNeedsStill();
