/*
 * Stateless percentage arithmetic for pinch zooming.
 */
#include "view/view_gestures.h"

#include <cmath>
#include <cstdint>

int GestureZoomPercent(ZoomRatio zoom) {
    if (zoom.den == 0)
        return 100;
    // 1/3 gives 3333, then 33.
    const auto scaled = std::int64_t(double(zoom.num) / zoom.den * 10000);
    return int(scaled / 100);
}

int PinchScalePercent(int startPercent, double scale) {
    // Written as a negation so that NaN is caught too.
    if (!(scale > 0) || startPercent <= 0)
        return startPercent;
    const double percent = startPercent * scale;
    // Truncates towards zero: from 100, scale 1.27 gives 120 and 0.85 gives 90.
    const int steps = int(std::trunc((percent - startPercent) / 10));
    return startPercent + steps * 10;
}
