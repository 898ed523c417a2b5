#pragma once
// A part of the camera window's controller: one responsibility of the window (stills, recording,
// batch recording, time lapse, exposure progress, overlays) over the window's live session, reached
// under the names the controller's own code uses (frame_, live_, state()).

#include "camera/camera_session.h"

class CameraWindowController;
class CScopeFrame;
class QString;

class CameraWindowPart {
protected:
    explicit CameraWindowPart(CameraWindowController& window);

    CameraSession& state() { return live_->state(); }
    const CameraSession& state() const { return live_->state(); }
    const CameraSession& session() const { return live_->state(); }
    static void ShowFailure(const QString& text);
    // The side bar's capture format and whether it asks for the camera's own stills.
    static int CaptureFormat();
    static bool NeedsStill();
    ResolutionPair GetLiveResolution() const { return live_->GetLiveResolution(); }
    ResolutionPair GetStillResolution() const { return live_->GetStillResolution(); }

    CameraWindowController& window_;
    CScopeFrame* const frame_;
    LiveCameraSession* const live_;
};
