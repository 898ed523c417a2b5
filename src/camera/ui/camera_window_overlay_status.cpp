// The camera window's marker pane: where the geometry marker and the watermark sit on the live
// video, or the position of a played file.

#include "camera/ui/camera_window_overlays.h"

#include "camera/camera_status_texts.h"
#include "camera/capture_overlays.h"
#include "camera/capture_playback.h"
#include "camera/ui/camera_host_services.h"
#include "platform/camera_source_kind.h"
#include "platform/command_ids.h"

#include <cstdint>

QString CameraWindowOverlays::MarkerPaneText() const {
    HVCORE capture = session().capture;
    if (!capture)
        return {};
    if (session().sourceKind == int(CameraSourceKind::VideoFile)) {
        const CapturePlayback playback(capture);
        const MediaTime duration = playback.Duration();
        return duration ? PlaybackPositionText(playback.Position(), duration) : QString();
    }
    if (!live_->Previewing() && !live_->Recording())
        return {};
    // Moving by nothing answers where each overlay is.
    const CaptureOverlays overlays(capture);
    const OverlayOffset marker = overlays.MarkerOffset();
    const OverlayOffset watermark = overlays.WatermarkOffset();
    return MarkerStatusText(
        OverlayPlacement{marker.x, marker.y, watermark.x, watermark.y, overlays.WatermarkAngle()});
}

void CameraWindowOverlays::UpdateMarkerStatus() {
    SetCameraStatusText(cmd::ID_PANE_MARKER, MarkerPaneText());
}
