/*
 * Maps a hue to a level between two bounds: rising below 60 degrees, flat to 180, falling to 240.
 * Bounds 0 and 1 at 30 degrees give 128.
 */
#include "image/hue.h"

#include <cmath>

int HueToRgbLevel(double m1, double m2, double hue) {
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    double v;
    if (hue < 60)
        v = m1 + (m2 - m1) * hue / 60;
    else if (hue < 180)
        v = m2;
    else if (hue < 240)
        v = m1 + (m2 - m1) * (240 - hue) / 60;
    else
        v = m1;
    return int(std::trunc(v * 255 + 0.5));
}
