#pragma once
// The camera windows' frames for the file commands (document/live_camera_frames.h), offered by the
// camera module: grabbing a live frame, the current camera window and still requests.

#include "document/live_camera_frames.h"

class CameraFramesService final : public LiveCameraFrames {
public:
    bool CanGrabFrame(ImageDocument& document) override;
    bool FrameSource(ImageDocument& document, LiveFrameSource* source) override;
    ImageDocument* CurrentCameraDocument() override;
    bool NeedsCameraStill(const ImageDocument& document) override;
    bool RequestCameraStill(ImageDocument& document, int target) override;
};
