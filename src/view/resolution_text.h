#pragma once
// The image's resolution as the status bar's BitsAndResolution pane shows it.

#include "measure/objects/units.h"

#include <QString>

// The resolution in pixels per unit: pixels per metre over the unit's units per metre with one
// decimal more than the measurements show, "p/" and the unit's abbreviation ("p/m" for the pixel
// unit); "NA" without a calibration.
QString ResolutionText(double pixelsPerMetre, const LengthUnit& unit, int decimals);
