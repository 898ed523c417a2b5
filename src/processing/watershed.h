#pragma once
// The morphology page's watershed: the 8-bit picture is thresholded at a percentage of full scale and
// touching objects are cut apart along watershed lines of their distance transform.

#include "image/packed_dib.h"

// False, picture unchanged, for other pictures and when the result equals the picture (an image
// already black and white with nothing to cut).
bool dib_watershed(PackedDib& image, int thresholdPercent);
