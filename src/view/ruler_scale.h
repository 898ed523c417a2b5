#pragma once
// Spacing and labels of ruler ticks. The same two spacing rules serve the rulers, the scale bars and
// the automatic grid, so all of them agree on where a major tick falls.

#include "view/view_geometry.h"

#include <QString>

#include <vector>

// Tick step in image pixels for a zoom at a screen density.
int GetRulerTickStep(int zoomNum, int zoomDen, int dpi = 96);

// Length (mantissa 1, 2 or 5, times a power of ten when factor is above 1) that about 180 screen
// pixels cover, in a unit of unitsPerMetre; the decimal exponent comes back through `exponent`.
// An uncalibrated input (no pixels per metre or no unit) gives 1 with exponent 0.
int ChooseScaleLength(double unitsPerMetre, int& exponent, double pixelsPerMetre, int zoomNum, int zoomDen,
                      double factor, int dpi = 96);

// Text of a major tick's label: value b shown with decimal exponent m.
QString RulerLabelText(int value, int exponent);
// The zero label of a far exponent carries a "(x10^m)" note on the horizontal ruler.
bool RulerLabelHasExponentNote(int value, int exponent);

struct RulerTick {
    int position = 0; // along the ruler, in ruler client pixels
    bool major = false;
    int label = 0; // value shown at a major tick (with the ruler's exponent)
};

// Ticks of a ruler in image pixels: tick n stands for pixel n x step. Ticks before 0 are skipped and
// the list stops at the first tick at or beyond `extent`.
std::vector<RulerTick> PixelRulerTicks(ZoomRatio zoom, int origin, int extent, int dpi = 96);

// Ticks of a ruler in a length unit; `exponent` receives the labels' decimal exponent.
std::vector<RulerTick> CalibratedRulerTicks(double unitsPerMetre, double pixelsPerMetre, ZoomRatio zoom,
                                            int origin, int extent, int& exponent, int dpi = 96);

// Scale length of the live picture along x (y): ChooseScaleLength with the live calibration over the
// binning divisor and the shown size against the largest size at the display zoom.
int GetLiveScaleBarLength(double unitsPerMetre, int& exponent, int dpi = 96);
int GetLiveScaleBarLengthY(double unitsPerMetre, int& exponent, int dpi = 96);

// Live calibration along one axis in pixels per metre of the shown frame (0 when unknown).
double LiveAxisCalibration(bool alongX);

// Offsets from the image rectangle's edge of the automatic grid lines of a live view along one axis:
// at every major ruler tick after 0 when calibrated, else every ten tick steps, up to `displayed`.
std::vector<int> LiveAutoGridLines(int displayed, ZoomRatio zoom, double calibration, double unitsPerMetre,
                                   bool calibrated, int dpi = 96);
