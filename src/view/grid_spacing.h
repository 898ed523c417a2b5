#pragma once
// Where the overlay grid's computed lines fall: the divided grid (a spacing in pixels, or a length
// turned into pixels by the calibration) and the automatic grid (on the rulers' major ticks), and
// the Divide dialog's reading of a spacing.

#include <QString>

#include <vector>

struct GridLine;

// A divided grid's spacing in image pixels; 0 when it cannot be drawn (metric without a
// calibration or in astronomy mode, or outside 2..32767 pixels).
double DividedGridSpacing(const GridLine& record, double pixelsPerMetre, bool astronomyMode);
// Image positions k x spacing (rounded, above 0) below the extent.
std::vector<int> DividedGridPositions(double spacing, int extent);
// The automatic grid of an uncalibrated picture: every major ruler tick (image pixels) below the
// extent, for the zoom and screen density.
std::vector<int> AutoGridPositions(int zoomNum, int zoomDen, int extent, int dpi = 96);

// The Divide dialog's spacing: whole pixels of 2..32767, or a length in a unit (units per metre)
// turned into metres within the single-precision range.
struct DivideSpacing {
    bool ok = false;
    const char* errorKey = nullptr; // "ids_inputv" or "ids_outofrange"
    int pixels = 0;
    double metres = 0;
};
DivideSpacing ParseDivideSpacing(const QString& text, bool usePixels, double unitsPerMetre);
