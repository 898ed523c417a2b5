#pragma once
// Image windows of kinds whose frame and view a subsystem defines itself (live stitching and live
// focus stacking): CreateImageFrame asks this service first, so that such windows come through the
// main window's child-window factories like every image window.

#include "platform/frame_kind.h"

#include <memory>

class CScopeFrame;

class ImageFrameMaker {
public:
    virtual ~ImageFrameMaker() = default;
    // A new frame of the kind; null for a kind the subsystem leaves to the plain image window.
    virtual std::unique_ptr<CScopeFrame> MakeImageFrame(FrameKind kind, int resourceId) = 0;
};
