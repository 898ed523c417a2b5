#pragma once
// The live picture's resolution ratio against the full sensor and the scale bar the capture library
// draws over the live video: its length in live-frame pixels, its label and the ruler tick spacing.

#include "document/live_geometry.h"
#include "measure/objects/magnification_table.h"

#include <QString>

class NativeCameraInterface;

// Live resolution: a native camera's own ratio for its current resolution (times the binning
// divisor); otherwise (largest video width x binning, current video width).
ResolutionPair LiveResolutionOf(const NativeCameraInterface* nativeCamera, const LiveFrameGeometry& g);
// Still resolution: a native camera's ratio of its current still resolution; otherwise (largest
// still width, current still width).
ResolutionPair StillResolutionOf(const NativeCameraInterface* nativeCamera, const LiveFrameGeometry& g);

struct ScaleBarInput {
    double calibration = 0; // pixels per metre of the current magnification (full sensor)
    int binning = 1;
    int zoomNum = 1, zoomDen = 1;
    int videoWidth = 0, videoHeight = 0;
    int largestWidth = 0, largestHeight = 0;
    int stillWidth = 0, stillHeight = 0;
    int largestStillWidth = 0, largestStillHeight = 0;
    double unitsPerMetre = 0; // 0 or less: the pixel unit
    QString abbreviation;
    bool astronomy = false;
    int dpi = 96;
};

ScaleBarInput ScaleBarInputFromGeometry(const LiveFrameGeometry& g, bool astronomy);

struct VideoScaleBar {
    double liveLength = 0; // live-frame pixels
    QString liveLabel;
    double stillLength = 0; // still pixels, rounded
    QString stillLabel;
};

// Whether the bar can be drawn: a length unit, all four video sizes and a calibration, outside the
// astronomy mode.
bool HasCalibratedScale(const ScaleBarInput& in);
VideoScaleBar ComputeVideoScaleBar(const ScaleBarInput& in);
// A tenth of the bar in screen pixels, or the plain ruler step without a calibrated scale.
double VideoTickSpacing(const ScaleBarInput& in);
// "r/10^|e|(unit)" for small lengths, else "r x 10^e" followed by the unit; r is first brought below
// ten.
QString ScaleLabel(int r, int e, const QString& abbreviation);
