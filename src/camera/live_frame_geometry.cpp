/*
 * Computes frame sizes from the geometry record it is handed and caches nothing, so a change to
 * the record shows at the next call. The display sizes build on the frame sizes, which means the
 * zoom scales a number that is already truncated and even.
 */
#include "camera/live_frame_geometry.h"

#include "platform/win32_math.h"

namespace {

// Truncates first, then drops an odd quotient by one: 1085 at binning 2 gives 542, at binning 3 it
// gives 361 and so 360. A divisor of zero or less counts as 1.
int EvenDivided(int extent, int binning) {
    const int q = extent / (binning > 0 ? binning : 1);
    return (q & 1) ? q - 1 : q;
}

bool Swapped(const LiveFrameGeometry& g) {
    return g.rotation == 90 || g.rotation == 270;
}

int SourceWidth(const LiveFrameGeometry& g) {
    return g.roiOn ? g.roiWidth : g.videoWidth;
}
int SourceHeight(const LiveFrameGeometry& g) {
    return g.roiOn ? g.roiHeight : g.videoHeight;
}

} // namespace

LiveFrameGeometry& LiveGeometry() {
    static LiveFrameGeometry geometry;
    return geometry;
}

int LiveFrameWidth(const LiveFrameGeometry& g) {
    return EvenDivided(Swapped(g) ? SourceHeight(g) : SourceWidth(g), g.binning);
}

int LiveFrameHeight(const LiveFrameGeometry& g) {
    return EvenDivided(Swapped(g) ? SourceWidth(g) : SourceHeight(g), g.binning);
}

int LiveDisplayWidth(const LiveFrameGeometry& g) {
    return MulDiv(LiveFrameWidth(g), g.zoomNum, g.zoomDen);
}

int LiveDisplayHeight(const LiveFrameGeometry& g) {
    return MulDiv(LiveFrameHeight(g), g.zoomNum, g.zoomDen);
}

FrameSize LargestCapability(const std::vector<FrameSize>& list) {
    FrameSize best;
    for (const FrameSize& s : list)
        if (s.width > best.width || s.height > best.height)
            best = s;
    return best;
}

std::pair<std::int64_t, std::int64_t> FallbackLiveResolution(const LiveFrameGeometry& g) {
    return {std::int64_t(g.largestVideoWidth) * g.binning, g.videoWidth};
}
