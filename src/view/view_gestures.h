#pragma once
// Touch zoom of an image view. A pinch changes the zoom in whole steps of 10 percentage points added
// to the zoom it started at. The toolkit reports a pinch as a scale factor, not as a finger distance,
// so the step is the percentage the scale would give, truncated to a multiple of 10.

#include "view/view_geometry.h"

// The zoom in whole percent as the gestures count it: ratio x 10000, truncated, then / 100.
int GestureZoomPercent(ZoomRatio zoom);
// New percentage for a touchpad pinch that has scaled by `scale` since it began at `startPercent`,
// in steps of 10 percentage points; the start itself while less than one step was made.
int PinchScalePercent(int startPercent, double scale);
