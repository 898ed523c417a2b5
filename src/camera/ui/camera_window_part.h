#pragma once
// A part of the camera window: one responsibility of the window (stills, recording, batch recording,
// time lapse, exposure progress, overlays) over the window's live session, reached under the names
// the controller's own code uses (live_, state()). A part sees its window only as a CameraLiveWindow.

#include "camera/camera_session.h"

class CameraLiveWindow;
class QString;

class CameraWindowPart {
protected:
    explicit CameraWindowPart(CameraLiveWindow& window);

    CameraSession& state() { return live_->state(); }
    const CameraSession& state() const { return live_->state(); }
    const CameraSession& session() const { return live_->state(); }
    static void ShowFailure(const QString& text);
    // The side bar's capture format and whether it asks for the camera's own stills.
    static int CaptureFormat();
    static bool NeedsStill();
    ResolutionPair GetLiveResolution() const { return live_->GetLiveResolution(); }
    ResolutionPair GetStillResolution() const { return live_->GetStillResolution(); }

    CameraLiveWindow& window_;
    LiveCameraSession* const live_;
};
