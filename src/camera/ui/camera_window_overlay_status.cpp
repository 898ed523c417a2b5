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

// The library answers an offset with x in the low and y in the high 32 bits.
int LowHalf(std::int64_t packed) {
    return std::int32_t(std::uint32_t(std::uint64_t(packed)));
}
int HighHalf(std::int64_t packed) {
    return std::int32_t(std::uint32_t(std::uint64_t(packed) >> 32));
}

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
    const std::int64_t marker = vcore_markergeo_move(capture, 0, 0);
    const std::int64_t watermark = vcore_water_move(capture, 0, 0);
    return MarkerStatusText(OverlayPlacement{LowHalf(marker), HighHalf(marker), LowHalf(watermark),
                                             HighHalf(watermark), vcore_water_rotate(capture, 0)});
}

void CameraWindowController::UpdateMarkerStatus() {
    SetCameraStatusText(kMarkerPane, MarkerPaneText());
}
