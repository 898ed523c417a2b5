#pragma once
// The overlays the capture library draws over a session's live video: the watermark (set, moved and
// turned) and the marker records. A view on the handle, owning nothing; without a handle every call
// does nothing and answers 0.

#include "sdk/capture/marker_store.h"
#include "sdk/capture/vcore.h"

#include <cstdint>

class PackedDib;

// An overlay's offset in frame pixels.
struct OverlayOffset {
    int x = 0, y = 0;
};

class CaptureOverlays {
public:
    explicit CaptureOverlays(HVCORE capture) : capture_(capture) {}

    // Sets the watermark (transparency in per cent) or, with no picture, removes it.
    int SetWatermark(std::uint32_t transparency, const PackedDib* image) const;
    bool HasWatermark() const;
    // Moves the watermark by (dx, dy) frame pixels and answers where it is now.
    OverlayOffset MoveWatermark(int dx, int dy) const;
    OverlayOffset WatermarkOffset() const { return MoveWatermark(0, 0); }
    // Turns it by thousandths of a degree; answers its angle in the same unit.
    int RotateWatermark(int milliDegrees) const;
    int WatermarkAngle() const { return RotateWatermark(0); }

    int SetMarkerGeometry(const MarkerGeometry& record) const;
    int SetMarkerText(const MarkerText& record) const;
    bool HasMarkerGeometry() const;
    // Moves the geometry marker and answers its centre.
    OverlayOffset MoveMarker(int dx, int dy) const;
    OverlayOffset MarkerOffset() const { return MoveMarker(0, 0); }

private:
    HVCORE capture_;
};
