#pragma once
// What the camera window's parts (stills, recording, batch recording, time lapse, exposure progress,
// overlays) need of their window: its live session, its kind, its image-window face and grid, its
// timers, the video pane, the notice of a finished still and the sibling parts a part hands work
// to. The window's controller implements it; the parts never see the controller.

#include "platform/frame_kind.h"

class CameraBatchRecording;
class CameraRecording;
class CameraStills;
class CameraTimeLapse;
class ImageWindow;
class LiveCameraSession;
class QObject;
class ViewGridMarkers;

class CameraLiveWindow {
public:
    virtual LiveCameraSession& liveSession() const = 0;
    // Live or playback.
    virtual FrameKind kind() const = 0;
    // The window's image-window face and the grid and markers its view draws (null while the frame
    // has no view).
    virtual ImageWindow* imageWindow() const = 0;
    virtual ViewGridMarkers* gridMarkers() const = 0;
    // Timers (CameraTimer ids) on the window's thread, going with the window.
    virtual void StartWindowTimer(int id, int periodMs) = 0;
    virtual void KillWindowTimer(int id) = 0;
    // The video pane: the time lapse's progress while one runs, else the recording's text.
    virtual void UpdateVideoPaneStatus() = 0;
    // A still asked for has gone where its target says (or was refused).
    virtual void AnnounceStillFinished(int target) = 0;
    // An object that goes with the window: a part that waits on the user checks it afterwards.
    virtual QObject* windowObject() = 0;

    virtual CameraStills& stills() = 0;
    virtual CameraRecording& recording() = 0;
    virtual CameraBatchRecording& batch() = 0;
    virtual CameraTimeLapse& timeLapse() = 0;

protected:
    ~CameraLiveWindow() = default;
};
