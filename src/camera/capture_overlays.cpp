/*
 * Passes watermark and marker calls on to the capture library for the stored handle. The moves
 * answer one packed 64-bit offset, which is split into x and y before it reaches the caller.
 * Reading a position or angle is a move or turn by zero, so the readers in the class share these
 * paths.
 */
#include "camera/capture_overlays.h"

#include "sdk/capture/vcore_overlay.h"

namespace {

OverlayOffset Unpacked(std::int64_t packed) {
    const VcoreOffset offset = vcore_unpack_offset(packed);
    return {offset.x, offset.y};
}

} // namespace

int CaptureOverlays::SetWatermark(std::uint32_t transparency, const PackedDib* image) const {
    // The temporary record carries the image pointer, not a copy of the picture; a null pointer is
    // passed on as it is.
    return vcore_set_water(capture_, VcoreWatermark{transparency, image});
}

bool CaptureOverlays::HasWatermark() const {
    return vcore_water_can(capture_) != 0;
}

OverlayOffset CaptureOverlays::MoveWatermark(int dx, int dy) const {
    return Unpacked(vcore_water_move(capture_, dx, dy));
}

int CaptureOverlays::RotateWatermark(int milliDegrees) const {
    return vcore_water_rotate(capture_, milliDegrees);
}

int CaptureOverlays::SetMarkerGeometry(const MarkerGeometry& record) const {
    return vcore_set_markergeo(capture_, record);
}

int CaptureOverlays::SetMarkerText(const MarkerText& record) const {
    return vcore_set_markertxt(capture_, record);
}

bool CaptureOverlays::HasMarkerGeometry() const {
    return vcore_markergeo_can(capture_) != 0;
}

OverlayOffset CaptureOverlays::MoveMarker(int dx, int dy) const {
    return Unpacked(vcore_markergeo_move(capture_, dx, dy));
}
