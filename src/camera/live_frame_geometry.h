#pragma once
// The one application-wide record of the live picture: sensor read-out sizes, region of interest,
// still sizes, display zoom, calibration, binning and rotation, and the sizes derived from it.

#include <cstdint>
#include <utility>
#include <vector>

struct LiveFrameGeometry {
    int largestVideoWidth = 0, largestVideoHeight = 0;
    int videoWidth = 0, videoHeight = 0;
    int roiWidth = 0, roiHeight = 0;
    int roiX = 0, roiY = 0;
    int largestStillWidth = 0, largestStillHeight = 0;
    int stillWidth = 0, stillHeight = 0;
    int zoomDen = 1, zoomNum = 1;
    double calibration = 0; // pixels per metre of the current magnification entry; 0 when none
    bool roiOn = false;
    bool roiSupported = false;
    int binning = 1; // divisor, the low four bits of the camera's binning option
    int rotation = 0;

    void Reset() { *this = LiveFrameGeometry{}; }
};

// The process-wide record.
LiveFrameGeometry& LiveGeometry();

// Live frame size as the view shows it before display zoom: ROI or video size, swapped at 90 and
// 270 degrees, divided by the binning divisor and made even.
int LiveFrameWidth(const LiveFrameGeometry& g);
int LiveFrameHeight(const LiveFrameGeometry& g);
int LiveDisplayWidth(const LiveFrameGeometry& g);
int LiveDisplayHeight(const LiveFrameGeometry& g);

struct FrameSize {
    int width = 0;
    int height = 0;
};

// The largest entry of a capability list: an entry replaces the best so far when it is wider or
// taller than it.
FrameSize LargestCapability(const std::vector<FrameSize>& list);

// Resolution ratio (full-sensor term, current term) for a source without a native answer.
std::pair<std::int64_t, std::int64_t> FallbackLiveResolution(const LiveFrameGeometry& g);
