/*
 * Holds the one live geometry record and derives the shown frame sizes from it at each call, so a
 * change made through LiveGeometry() counts from the next query on.
 */
#include "document/live_geometry.h"

#include "platform/win32_math.h"

namespace {
LiveFrameGeometry g_live;

int shownExtent(bool alongWidth) {
    const LiveFrameGeometry& g = g_live;
    const bool turned = g.rotation == 90 || g.rotation == 270;
    // A quarter turn swaps the sides: 1920 x 1080 at rotation 90 reads the height for the shown
    // width, 1080.
    const bool width = alongWidth != turned;
    int extent = g.roiSet ? (width ? g.roiWidth : g.roiHeight) : (width ? g.videoWidth : g.videoHeight);
    const int divisor = g.binningDivisor > 0 ? g.binningDivisor : 1;
    extent /= divisor;
    // Clearing the lowest bit comes after the division: 1283 at divisor 2 gives 641, then 640.
    return extent & ~1;
}
} // namespace

LiveFrameGeometry& LiveGeometry() {
    return g_live;
}

void ResetLiveGeometry() {
    // Assigns in place, so references from LiveGeometry() stay valid.
    g_live = LiveFrameGeometry{};
}

int LiveFrameWidth() {
    return shownExtent(true);
}

int LiveFrameHeight() {
    return shownExtent(false);
}

int LiveDisplayWidth() {
    return MulDiv(LiveFrameWidth(), g_live.displayZoom.num, g_live.displayZoom.den);
}

int LiveDisplayHeight() {
    return MulDiv(LiveFrameHeight(), g_live.displayZoom.num, g_live.displayZoom.den);
}

FrameSize LargestCapability(const std::vector<FrameSize>& list) {
    FrameSize best;
    // Either side being larger is enough, so order matters: 1920 x 1080 followed by 1280 x 1200
    // ends as 1280 x 1200. An empty list gives 0 x 0.
    for (const FrameSize& s : list)
        if (s.width > best.width || s.height > best.height)
            best = s;
    return best;
}

std::pair<std::int64_t, std::int64_t> FallbackLiveResolution(const LiveFrameGeometry& g) {
    return {std::int64_t(g.largestWidth) * g.binningDivisor, g.videoWidth};
}
