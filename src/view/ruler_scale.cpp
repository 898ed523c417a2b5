/*
 * Computes tick positions, label texts and scale lengths from a zoom, a screen density and a
 * calibration. GetRulerTickStep serves rulers in image pixels, ChooseScaleLength those in a length
 * unit; the tick lists and grid lines are built on these two. A length travels as a small integer
 * plus a decimal exponent, which RulerLabelText joins again. The live functions read the shared
 * LiveGeometry() at each call and keep no state of their own.
 */
#include "view/ruler_scale.h"

#include "document/live_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int GetRulerTickStep(int zoomNum, int zoomDen, int dpi) {
    if (zoomDen <= 0 || zoomNum <= 0 || dpi <= 0)
        return 10;
    // The zoom in percent, scaled to 96 dpi: 1:1 gives 100 and step 10 at 96 dpi, but 50 and step
    // 50 at 192 dpi.
    const double x = double(MulDiv(100, 96, dpi)) * zoomNum / zoomDen;
    if (x <= 2)
        return 500;
    if (x <= 4)
        return 200;
    if (x <= 10)
        return 100;
    if (x <= 50)
        return 50;
    if (x <= 80)
        return 20;
    if (x <= 200)
        return 10;
    if (x <= 400)
        return 5;
    if (x <= 800)
        return 2;
    return 1;
}

int ChooseScaleLength(double unitsPerMetre, int& exponent, double pixelsPerMetre, int zoomNum, int zoomDen,
                      double factor, int dpi) {
    // Set before the checks so that each early return leaves a defined exponent. The negated
    // comparisons also catch NaN.
    exponent = 0;
    if (!(pixelsPerMetre > 0) || !(unitsPerMetre > 0) || zoomNum <= 0 || zoomDen <= 0)
        return 1;
    const int target = MulDiv(180, dpi, 96);
    // The length in units that the target covers. At 96 dpi and 1:1, with 1,000,000 units and
    // 2,000,000 pixels per metre, this is 180 * 1 / 2 = 90, which becomes 9 with exponent 1 and
    // returns 5, meaning 50 units.
    double e = target * unitsPerMetre / pixelsPerMetre * zoomDen / zoomNum;
    if (!std::isfinite(e) || e <= 0)
        return 1;
    if (e >= 1) {
        while (e >= 10) {
            e /= 10;
            ++exponent;
        }
    } else {
        while (e < 1) {
            e *= 10;
            --exponent;
        }
    }
    int value = 1;
    // A factor above 1 moves powers of ten into the returned value instead of the exponent: e = 4
    // with factor 20 is 80, reduced to 8 with value 10, and returns 50.
    if (factor > 1) {
        e *= factor;
        while (e > 10) {
            e /= 10;
            value *= 10;
        }
    }
    // Rounds down to 1, 2 or 5, so with factor 1 the length does not exceed the target.
    if (e < 2)
        return value;
    if (e < 5)
        return value * 2;
    return value * 5;
}

QString RulerLabelText(int value, int exponent) {
    if (exponent == 0 || value == 0)
        return QString::number(value);
    // Small positive exponents are written out: 5 with exponent 2 reads 500.
    if (exponent >= 1 && exponent <= 3) {
        int scaled = value;
        for (int i = 0; i < exponent; ++i)
            scaled *= 10;
        return QString::number(scaled);
    }
    if (exponent >= -3 && exponent <= -1) {
        const int decimals = -exponent;
        // The inner call builds the format itself: exponent -2 makes "%.2f", and 5 reads 0.05.
        return QString::asprintf(QString::asprintf("%%.%df", decimals).toLatin1().constData(),
                                 value / std::pow(10.0, decimals));
    }
    // Farther exponents leave the bare value; the power of ten is then told by the note on the
    // zero label.
    return QString::number(value);
}

bool RulerLabelHasExponentNote(int value, int exponent) {
    // These limits begin where RulerLabelText stops writing the exponent out, so the two must
    // change together.
    return value == 0 && (exponent >= 4 || exponent <= -4);
}

std::vector<RulerTick> PixelRulerTicks(ZoomRatio zoom, int origin, int extent, int dpi) {
    std::vector<RulerTick> ticks;
    const int step = GetRulerTickStep(zoom.num, zoom.den, dpi);
    // Start just before the first visible tick instead of walking the scrolled-off part.
    std::int64_t n = 0;
    // The extra step back covers the rounding of the division. Origin -1000 at 1:1 with step 10
    // starts at n = 99, whose position -10 is skipped, and n = 100 lands on 0.
    if (origin < 0)
        n = std::max<std::int64_t>(0, std::int64_t(-origin) * zoom.den / (std::int64_t(zoom.num) * step) - 1);
    for (;; ++n) {
        // Multiplied in 64 bits, because the pixel must be shown to fit an int before MulDiv takes
        // it.
        const std::int64_t pixel = n * step;
        if (pixel > INT32_MAX)
            break;
        const int position = MulDiv(int(pixel), zoom.num, zoom.den) + origin;
        if (position >= extent)
            break;
        if (position < 0)
            continue;
        ticks.push_back({position, n % 10 == 0, int(pixel)});
    }
    return ticks;
}

std::vector<RulerTick> CalibratedRulerTicks(double unitsPerMetre, double pixelsPerMetre, ZoomRatio zoom,
                                            int origin, int extent, int& exponent, int dpi) {
    std::vector<RulerTick> ticks;
    // Called before the calibration check so that the exponent is set even when the list stays
    // empty. Length 5 with exponent 1, at 1:1 with 2 pixels per unit, puts minor ticks 10 pixels
    // and major ticks 100 pixels apart.
    const int length = ChooseScaleLength(unitsPerMetre, exponent, pixelsPerMetre, zoom.num, zoom.den, 1, dpi);
    if (!(pixelsPerMetre > 0) || !(unitsPerMetre > 0))
        return ticks;
    // Screen pixels between two minor ticks.
    const double minor =
        length / 10.0 * std::pow(10.0, exponent) * zoom.num / zoom.den * pixelsPerMetre / unitsPerMetre;
    // With a spacing of zero the loop below would never reach the extent.
    if (!(minor > 0))
        return ticks;
    std::int64_t n = 0;
    if (origin < 0)
        n = std::max<std::int64_t>(0, std::int64_t(-origin / minor) - 1);
    for (;; ++n) {
        // Worked out from n each time rather than summed up, so rounding errors do not build up
        // along the ruler; the 0.5 makes the later truncation round to nearest.
        const double where = n * minor + origin + 0.5;
        if (where >= extent || where > INT32_MAX)
            break;
        const int position = int(where);
        if (position < 0)
            continue;
        // The label is exact at major ticks, where n is a multiple of ten: n = 20 with length 5
        // gives 10. At minor ticks the division may truncate.
        ticks.push_back({position, n % 10 == 0, int(n * length / 10)});
    }
    return ticks;
}

double LiveAxisCalibration(bool alongX) {
    const LiveFrameGeometry& g = LiveGeometry();
    const int divisor = g.binningDivisor > 0 ? g.binningDivisor : 1;
    const double shown = alongX ? g.videoWidth : g.videoHeight;
    const double largest = alongX ? g.largestWidth : g.largestHeight;
    if (!(g.calibration > 0) || largest <= 0)
        return 0;
    // The calibration belongs to the largest frame size, so it shrinks with the shown size:
    // 4,000,000 with divisor 2, shown 1000 of 2000, gives 1,000,000.
    return g.calibration / divisor * shown / largest;
}

namespace {
// Folds the ratio of shown to largest size into the zoom fraction instead of into the calibration,
// as LiveAxisCalibration does.
int liveScaleBarLength(bool alongX, double unitsPerMetre, int& exponent, int dpi) {
    const LiveFrameGeometry& g = LiveGeometry();
    const int divisor = g.binningDivisor > 0 ? g.binningDivisor : 1;
    const std::int64_t num = std::int64_t(alongX ? g.videoWidth : g.videoHeight) * g.displayZoom.num;
    const std::int64_t den = std::int64_t(alongX ? g.largestWidth : g.largestHeight) * g.displayZoom.den;
    // ChooseScaleLength takes ints, so products that do not fit get the same answer as an
    // uncalibrated picture.
    if (num <= 0 || den <= 0 || num > INT32_MAX || den > INT32_MAX) {
        exponent = 0;
        return 1;
    }
    return ChooseScaleLength(unitsPerMetre, exponent, g.calibration / divisor, int(num), int(den), 1, dpi);
}
} // namespace

int GetLiveScaleBarLength(double unitsPerMetre, int& exponent, int dpi) {
    return liveScaleBarLength(true, unitsPerMetre, exponent, dpi);
}

int GetLiveScaleBarLengthY(double unitsPerMetre, int& exponent, int dpi) {
    return liveScaleBarLength(false, unitsPerMetre, exponent, dpi);
}

std::vector<int> LiveAutoGridLines(int displayed, ZoomRatio zoom, double calibration, double unitsPerMetre,
                                   bool calibrated, int dpi) {
    std::vector<int> lines;
    if (displayed <= 0 || zoom.num <= 0 || zoom.den <= 0)
        return lines;
    // Origin 0 makes the positions offsets from the picture's edge; the tick at 0 is dropped
    // because it would lie on that edge.
    if (calibrated && calibration > 0 && unitsPerMetre > 0) {
        int exponent = 0;
        const auto ticks =
            CalibratedRulerTicks(unitsPerMetre, calibration, zoom, 0, displayed, exponent, dpi);
        for (const RulerTick& t : ticks)
            if (t.major && t.position > 0)
                lines.push_back(t.position);
        return lines;
    }
    // Ten steps are one major tick of PixelRulerTicks: at 1:1 and 96 dpi the lines fall at 100,
    // 200 and so on.
    const std::int64_t every = std::int64_t(GetRulerTickStep(zoom.num, zoom.den, dpi)) * 10;
    for (std::int64_t k = 1;; ++k) {
        const std::int64_t pixel = k * every;
        if (pixel > INT32_MAX)
            break;
        const int at = MulDiv(int(pixel), zoom.num, zoom.den);
        if (at >= displayed || at < 0)
            break;
        lines.push_back(at);
    }
    return lines;
}
