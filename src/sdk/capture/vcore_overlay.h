#pragma once
// The capture library's calls for the overlays over live video (video_overlay.h): the watermark
// handed over by the watermark dialog and moved or turned on the live view, and the marker records
// of the marker settings. Without a handle they do nothing and answer 0.

#include "sdk/capture/marker_store.h"
#include "sdk/capture/vcore.h"

#include <cstdint>

class PackedDib;
class VideoOverlay;

// The watermark record: transparency in per cent, then the 24-bit picture or none (which removes
// the watermark). The library keeps its own copy of the picture.
struct VcoreWatermark {
    std::uint32_t transparency = 50;
    const PackedDib* image = nullptr;
};
int vcore_set_water(HVCORE h, const VcoreWatermark& record);
// Whether the watermark also goes into recorded frames and grabs (off by default).
void vcore_set_water_capture(HVCORE h, bool intoCaptures);
// Nonzero while a watermark is set.
int vcore_water_can(HVCORE h);
// Moves the watermark by (dx, dy) frame pixels; answers its offset, x in the low and y in the high
// 32 bits.
std::int64_t vcore_water_move(HVCORE h, int dx, int dy);
// Turns it by thousandths of a degree; answers its angle in the same unit.
int vcore_water_rotate(HVCORE h, int milliDegrees);

int vcore_set_markergeo(HVCORE h, const MarkerGeometry& record);
int vcore_set_markertxt(HVCORE h, const MarkerText& record);
// Moves the geometry marker; answers its centre as vcore_water_move does.
std::int64_t vcore_markergeo_move(HVCORE h, int dx, int dy);
// Nonzero while the geometry marker is shown.
int vcore_markergeo_can(HVCORE h);
// The x (low 32 bits) and y (high 32 bits) of an offset the move calls answer.
struct VcoreOffset {
    int x = 0, y = 0;
};
VcoreOffset vcore_unpack_offset(std::int64_t packed);

// The overlays of a handle (null without one).
VideoOverlay* vcore_overlay(HVCORE h);
