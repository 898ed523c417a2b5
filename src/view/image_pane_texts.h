#pragma once
// The texts of the status panes an image window feeds: the zoom (pane 152) and the bits per pixel
// with the image's resolution (pane 158).

#include "measure/objects/units.h"

#include <QString>

// "ids_zoom: n%" with numerator x 100 / denominator, rounded as MulDiv rounds.
QString ZoomPaneText(int numerator, int denominator);

// The resolution in pixels per unit: pixels per metre over the unit's units per metre with one
// decimal more than the measurements show, "p/" and the unit's abbreviation ("p/m" for the pixel
// unit); "NA" without a calibration.
QString ResolutionText(double pixelsPerMetre, const LengthUnit& unit, int decimals);
// "ids_bpp: n" in the astronomy mode, else "ids_bpp: n, ids_res: resolution".
QString BitsResolutionPaneText(int bitsPerPixel, bool astronomyMode, const QString& resolution);
