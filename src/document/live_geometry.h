#pragma once
// The process-wide record of the live camera picture. The camera session writes it; the live views
// and their rulers read it for every size, zoom and calibration of a live window.

#include "image/zoom_ratio.h"

#include <cstdint>
#include <utility>
#include <vector>

struct LiveFrameGeometry {
    int largestWidth = 0, largestHeight = 0; // the largest preview resolution the source offers
    int videoWidth = 0, videoHeight = 0;     // the current preview resolution
    bool roiSet = false;                     // a hardware region of interest is active
    int roiWidth = 0, roiHeight = 0;
    int roiX = 0, roiY = 0;
    bool roiSupported = false;
    int largestStillWidth = 0, largestStillHeight = 0;
    int stillWidth = 0, stillHeight = 0;
    ZoomRatio displayZoom{1, 1};
    double calibration = 0; // pixels per metre at the largest size and binning 1; <= 0 unknown
    int binningDivisor = 1;
    int rotation = 0; // 0, 90, 180, 270
};

LiveFrameGeometry& LiveGeometry();
// What a camera window's construction starts from: sizes 0, zoom 1/1, no calibration, binning 1.
void ResetLiveGeometry();

// The live frame as shown: ROI or video size, turned with the rotation, divided by the binning
// divisor and rounded down to an even number.
int LiveFrameWidth();
int LiveFrameHeight();
// The live frame scaled by the display zoom.
int LiveDisplayWidth();
int LiveDisplayHeight();

struct FrameSize {
    int width = 0;
    int height = 0;
};

// The largest entry of a capability list: an entry replaces the best so far when it is wider or
// taller than it.
FrameSize LargestCapability(const std::vector<FrameSize>& list);

// Resolution ratio (full-sensor term, current term) for a source that cannot report its own.
std::pair<std::int64_t, std::int64_t> FallbackLiveResolution(const LiveFrameGeometry& g);
