/*
 * Makes a LiveCompositeFrame for the Stitch and Edf kinds and returns null for other kinds.
 */
#include "composite/ui/live_composite_frame_maker.h"

#include "composite/ui/live_composite_frame.h"

std::unique_ptr<CScopeFrame> LiveCompositeFrameMaker::MakeImageFrame(FrameKind kind, int resourceId) {
    if (kind != FrameKind::Stitch && kind != FrameKind::Edf)
        return nullptr;
    return std::make_unique<LiveCompositeFrame>(kind, resourceId);
}
