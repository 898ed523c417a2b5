#pragma once
// Makes the frames of the live stitching and focus-stacking windows for the main window's
// image-window factories.

#include "view/ui/image_frame_maker.h"

class LiveCompositeFrameMaker final : public ImageFrameMaker {
public:
    std::unique_ptr<CScopeFrame> MakeImageFrame(FrameKind kind, int resourceId) override;
};
