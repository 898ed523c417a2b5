// The camera window's marker pane: where the geometry marker and the watermark sit on the live
// video, or the position of a played file.

#include "camera/ui/camera_window.h"

#include "camera/camera_status_texts.h"
#include "camera/ui/camera_host_services.h"
#include "platform/camera_source_kind.h"
#include "sdk/capture/vcore_overlay.h"
#include "sdk/capture/vcore_playback.h"

#include <cstdint>

namespace {

constexpr unsigned kMarkerPane = 31261;

} // namespace

QString CameraWindowController::MarkerPaneText() const {
    HVCORE capture = session().capture;
    if (!capture)
        return {};
    if (session().sourceKind == int(CameraSourceKind::VideoFile)) {
        const MediaTime duration = vcore_get_seek(capture);
        return duration ? PlaybackPositionText(vcore_get_pos(capture), duration) : QString();
    }
    if (!live_->Previewing() && !live_->Recording())
        return {};
    // Moving by nothing answers where each overlay is.
    const VcoreOffset marker = vcore_unpack_offset(vcore_markergeo_move(capture, 0, 0));
    const VcoreOffset watermark = vcore_unpack_offset(vcore_water_move(capture, 0, 0));
    return MarkerStatusText(
        OverlayPlacement{marker.x, marker.y, watermark.x, watermark.y, vcore_water_rotate(capture, 0)});
}

void CameraWindowController::UpdateMarkerStatus() {
    SetCameraStatusText(kMarkerPane, MarkerPaneText());
}
