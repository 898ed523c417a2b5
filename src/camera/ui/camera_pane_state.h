#pragma once
// What the camera side bar holds and shows, as its dialogs and the live view's areas read it: the
// opened camera, its variant and flags, the groups' capture answers, the side bar's surface made
// last, and the notices the surface passes to every hosted dialog. The side bar itself
// (camera_pane.h) makes the surface and its dialogs; the dialogs include only this.

#include "camera/camera_context.h"
#include "camera/capture_choice.h"
#include "camera/side_bar_groups.h"

class CameraSideBarView;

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
// The groups the side bar shows now: a stream of pictures only those that act on its frames; a
// camera, or none, those of the variant (the last camera type used).
std::vector<SideBarGroupEntry> ShownSideBarGroups();

// The surface made last, or null when there is none (it is forgotten when it goes).
CameraSideBarView* CameraPaneView();
void SetCameraPaneView(CameraSideBarView* view);
// Tells every hosted dialog, after the current event, that the camera's output format changed.
void NotifyOutputFormatChanged();
// The side bar's ROI group, when it exists, shows the size of the camera window's ROI area again.
void ShowRoiSizeInSideBar();
