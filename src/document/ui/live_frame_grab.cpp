/*
 * Has the view's live source deliver one frame, found through the module host, and cuts it down to
 * the marked selection if there is one.
 */
#include "document/ui/live_frame_grab.h"

#include "document/image_window.h"
#include "document/live_camera_frames.h"
#include "document/live_frame_source.h"
#include "image/dib_rect_copy.h"
#include "platform/module_host.h"

namespace {

constexpr int kRgb24Format = 0; // LiveFrameSource::captureFormat

} // namespace

PackedDib GrabLiveViewFrame(const ImageWindow& view, FrameMetadata* metadata, QPoint* origin) {
    // Set before any early return, so the caller reads (0, 0) on failure and for an uncut frame.
    if (origin)
        *origin = QPoint();
    ModuleHost* host = ActiveModuleHost();
    LiveCameraFrames* cameras = host ? host->Find<LiveCameraFrames>() : nullptr;
    LiveFrameSource source;
    if (!IsLiveKind(view.Kind()) || !cameras || !cameras->CanGrabFrame(view.Document()) ||
        !cameras->FrameSource(view.Document(), &source) || !source.grab)
        return {};
    PackedDib frame = source.grab(false, kRgb24Format, metadata);
    if (frame.empty() || !view.HasSelection())
        return frame;
    const QRect part = SelectionCopyRect(view.Selection(), QSize(frame.width(), frame.height()));
    if (origin)
        *origin = part.topLeft();
    // An empty rectangle gives an empty picture, not the whole frame.
    return part.isEmpty() ? PackedDib() : CopyDibRect(frame, part);
}
