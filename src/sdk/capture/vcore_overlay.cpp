/*
 * Passes watermark and marker calls on to the session's overlay object, looked up anew for each
 * call. Positions come back as one 64-bit number, which is packed here and taken apart again by
 * the unpack call.
 */
#include "sdk/capture/vcore_overlay.h"

#include "sdk/capture/video_overlay.h"

#include <algorithm>

namespace {

// Going through uint32 keeps a negative x from spreading its sign into y's half: (-1, 2) packs to
// 0x00000002FFFFFFFF.
std::int64_t PackOffset(QPoint p) {
    return std::int64_t(std::uint32_t(p.x())) | (std::int64_t(std::uint32_t(p.y())) << 32);
}

} // namespace

// Transparency is capped while still unsigned, so a huge value becomes 100 and not a negative int.
int vcore_set_water(HVCORE h, const VcoreWatermark& record) {
    VideoOverlay* overlay = vcore_overlay(h);
    if (!overlay)
        return 0;
    // The capture-after switch stays as it was.
    overlay->SetWatermark(record.image, int(std::min<std::uint32_t>(record.transparency, 100)),
                          overlay->WatermarkIntoCaptures());
    return 1;
}

void vcore_set_water_capture(HVCORE h, bool intoCaptures) {
    if (VideoOverlay* overlay = vcore_overlay(h))
        overlay->SetWatermarkIntoCaptures(intoCaptures);
}

int vcore_water_can(HVCORE h) {
    const VideoOverlay* overlay = vcore_overlay(h);
    return overlay && overlay->HasWatermark() ? 1 : 0;
}

// A 0 can mean no handle as well as the offset (0, 0).
std::int64_t vcore_water_move(HVCORE h, int dx, int dy) {
    VideoOverlay* overlay = vcore_overlay(h);
    return overlay ? PackOffset(overlay->MoveWatermark(dx, dy)) : 0;
}

int vcore_water_rotate(HVCORE h, int milliDegrees) {
    VideoOverlay* overlay = vcore_overlay(h);
    return overlay ? overlay->RotateWatermark(milliDegrees) : 0;
}

int vcore_set_markergeo(HVCORE h, const MarkerGeometry& record) {
    VideoOverlay* overlay = vcore_overlay(h);
    if (!overlay)
        return 0;
    overlay->SetGeometry(record);
    return 1;
}

int vcore_set_markertxt(HVCORE h, const MarkerText& record) {
    VideoOverlay* overlay = vcore_overlay(h);
    if (!overlay)
        return 0;
    overlay->SetText(record);
    return 1;
}

std::int64_t vcore_markergeo_move(HVCORE h, int dx, int dy) {
    VideoOverlay* overlay = vcore_overlay(h);
    return overlay ? PackOffset(overlay->MoveGeometry(dx, dy)) : 0;
}

int vcore_markergeo_can(HVCORE h) {
    const VideoOverlay* overlay = vcore_overlay(h);
    return overlay && overlay->HasGeometry() ? 1 : 0;
}

// Each half returns through a signed 32-bit type, which restores negative values:
// 0x00000002FFFFFFFF gives x -1 and y 2.
VcoreOffset vcore_unpack_offset(std::int64_t packed) {
    const auto bits = std::uint64_t(packed);
    return {std::int32_t(std::uint32_t(bits)), std::int32_t(std::uint32_t(bits >> 32))};
}
