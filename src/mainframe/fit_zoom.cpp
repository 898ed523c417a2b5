/*
 * Picks a zoom from fixed steps so that an image suits its window. ComputeFitZoom works out the
 * room left for the image, runs the same ladder for width and height, and takes the smaller ratio.
 * The ladders compare whole-number products, so no rounding decides a step.
 */
#include "mainframe/fit_zoom.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Both limits are strict: with w = 100, s = 2001 gives 1/20, 2000 gives 1/10, and 1000 returns
// false and leaves the choice to the ladder.
bool ExtendedStep(long long s, long long w, bool extended, ZoomRatio* out) {
    if (!extended)
        return false;
    if (s > 20 * w) {
        *out = {1, 20};
        return true;
    }
    if (s > 10 * w) {
        *out = {1, 10};
        return true;
    }
    return false;
}

} // namespace

ZoomRatio ChooseFitRatio(long long s, long long w, bool extended) {
    ZoomRatio r;
    if (ExtendedStep(s, w, extended, &r))
        return r;
    // Must stay in falling order, as the first hit is the largest. For s = 1500 and w = 1000, 7/10
    // fails (10500 > 10000) and 2/3 matches (3000 <= 3000).
    static constexpr ZoomRatio kSteps[] = {{1, 1},  {9, 10}, {4, 5},  {3, 4}, {7, 10}, {2, 3},
                                           {6, 10}, {1, 2},  {4, 10}, {1, 3}, {3, 10}, {1, 4}};
    // The side fits at n/d when n * s <= d * w.
    for (const ZoomRatio& step : kSteps)
        if (step.num * s <= step.den * w)
            return step;
    return {1, 5};
}

ZoomRatio ChooseCoverRatio(long long s, long long w, bool extended) {
    ZoomRatio r;
    if (ExtendedStep(s, w, extended, &r))
        return r;
    // Must stay in rising order, as the first hit is the smallest. For 1500 and 1000, 2/3 only
    // equals the room, so 7/10 is taken.
    static constexpr ZoomRatio kSteps[] = {{1, 5},  {1, 4}, {3, 10}, {1, 3}, {4, 10}, {1, 2},
                                           {6, 10}, {2, 3}, {7, 10}, {3, 4}, {4, 5},  {9, 10}};
    // At n/d the side still covers w when n * s > d * w.
    for (const ZoomRatio& step : kSteps)
        if (step.num * s > step.den * w)
            return step;
    return {1, 1};
}

ZoomRatio ComputeFitZoom(const FitZoomArea& area, int imageWidth, int imageHeight, bool cover,
                         bool extended) {
    int w = area.clientWidth;
    int h = area.clientHeight;
    // A window without a usable client size is measured by its maximized size instead.
    if (w <= 0 || h <= 0) {
        w = area.maximizedWidth;
        h = area.maximizedHeight;
    }
    // The margin grows with the screen: 28 at 96 dpi, 42 at 144.
    const int margin = MulDiv(28, area.screenDpi, 96);
    const int availableWidth = w - margin;
    const int availableHeight = h - margin - area.captionHeight;
    if (availableWidth <= 0 || availableHeight <= 0)
        return {1, 1};
    auto ladder = cover ? ChooseCoverRatio : ChooseFitRatio;
    const ZoomRatio byWidth = ladder(imageWidth, availableWidth, extended);
    const ZoomRatio byHeight = ladder(imageHeight, availableHeight, extended);
    // The smaller ratio wins in cover mode too.
    return byWidth.value() < byHeight.value() ? byWidth : byHeight;
}
