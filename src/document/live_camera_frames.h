#pragma once
// The camera side of live windows as the file commands use it: a service the camera module offers
// through the module host. Each live window is named by its document.

class ImageDocument;
struct LiveFrameSource;

class LiveCameraFrames {
public:
    virtual ~LiveCameraFrames() = default;
    // Whether the document's live window can hand over a frame now.
    virtual bool CanGrabFrame(ImageDocument& document) = 0;
    // The frames of the live window's camera session; false when the window shows no camera.
    virtual bool FrameSource(ImageDocument& document, LiveFrameSource* source) = 0;
    // The document of the current camera window; null when none.
    virtual ImageDocument* CurrentCameraDocument() = 0;
    // Whether the window's camera takes its own stills, and asking it for one (a SnapTarget).
    virtual bool NeedsCameraStill(const ImageDocument& document) = 0;
    virtual bool RequestCameraStill(ImageDocument& document, int target) = 0;
};
