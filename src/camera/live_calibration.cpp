/*
 * Works out how live and still pixels relate to the full sensor, and from that the length, label
 * and tick spacing of the scale bar. ScaleBarInputFromGeometry gathers the sizes,
 * HasCalibratedScale decides whether a bar is possible, and the two computing functions let
 * ChooseScaleLength pick a length r x 10^e in the unit before turning it into pixels.
 */
#include "camera/live_calibration.h"

#include "view/ruler_scale.h"
#include "sdk/camera/native_camera.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t Power10(int e) {
    // An exponent of 0 or less gives 1; 18 is the largest whose power fits 64 bits.
    std::int64_t p = 1;
    for (int i = 0; i < e; ++i)
        p *= 10;
    return p;
}

double HeightFactor(const ScaleBarInput& in) {
    // Heights up to 768 give 1, and 1536 gives 2.
    return std::max(in.videoHeight / 768.0, 1.0);
}

} // namespace

ResolutionPair LiveResolutionOf(const NativeCameraInterface* camera, const LiveFrameGeometry& g) {
    const int binning = g.binningDivisor > 0 ? g.binningDivisor : 1;
    if (camera) {
        int first = 0, second = 0;
        const int index = camera->GetResolutionIndex();
        // The camera's ratio counts only when both numbers are usable; a ratio of 3:1 with binning
        // 2 becomes 6:1.
        if (index >= 0 && camera->GetResolutionRatio(index, &first, &second) >= 0 && first > 0 && second != 0)
            return {std::int64_t(first) * binning, second};
    }
    return {std::int64_t(g.largestWidth) * binning, g.videoWidth};
}

ResolutionPair StillResolutionOf(const NativeCameraInterface* camera, const LiveFrameGeometry& g) {
    if (camera) {
        const std::vector<Resolution>& stills = camera->model().stills;
        const int index = camera->GetStillResolutionIndex();
        // The first still in the model's list serves as the full width.
        if (index >= 0 && std::size_t(index) < stills.size() && stills.front().width > 0)
            return {stills.front().width, stills[std::size_t(index)].width};
    }
    return {g.largestStillWidth, g.stillWidth};
}

ScaleBarInput ScaleBarInputFromGeometry(const LiveFrameGeometry& g, bool astronomy) {
    // The unit, its abbreviation and the dpi keep their defaults here; until the caller sets
    // unitsPerMetre, HasCalibratedScale stays false.
    ScaleBarInput in;
    in.calibration = g.calibration;
    in.binning = g.binningDivisor > 0 ? g.binningDivisor : 1;
    in.zoomNum = g.displayZoom.num;
    in.zoomDen = g.displayZoom.den;
    in.videoWidth = g.videoWidth;
    in.videoHeight = g.videoHeight;
    in.largestWidth = g.largestWidth;
    in.largestHeight = g.largestHeight;
    in.stillWidth = g.stillWidth;
    in.stillHeight = g.stillHeight;
    in.largestStillWidth = g.largestStillWidth;
    in.largestStillHeight = g.largestStillHeight;
    in.astronomy = astronomy;
    return in;
}

bool HasCalibratedScale(const ScaleBarInput& in) {
    return !in.astronomy && in.unitsPerMetre > 0 && in.videoWidth > 0 && in.videoHeight > 0 &&
           in.largestWidth > 0 && in.largestHeight > 0 && in.calibration > 0;
}

QString ScaleLabel(int r, int e, const QString& abbreviation) {
    // For example, r 20 with e -6 becomes 2 with e -5, shown as 2/100000 and the unit in brackets.
    while (r > 9) {
        r /= 10;
        ++e;
    }
    if (e < 0)
        return QStringLiteral("%1/%2(%3)").arg(r).arg(Power10(-e)).arg(abbreviation);
    return QStringLiteral("%1%2").arg(std::int64_t(r) * Power10(e)).arg(abbreviation);
}

VideoScaleBar ComputeVideoScaleBar(const ScaleBarInput& in) {
    VideoScaleBar bar;
    if (!HasCalibratedScale(in))
        return bar;
    const double f = in.unitsPerMetre;
    // A binned pixel covers several sensor pixels, so the live calibration shrinks; the still bar
    // below uses the undivided one.
    const double cal = in.calibration / in.binning;
    int e = 0;
    const int r = ChooseScaleLength(f, e, cal, in.videoWidth, in.largestWidth, HeightFactor(in), in.dpi);
    // Dividing by f gives metres, cal turns them into pixels, and the width ratio scales these to
    // the live frame. With r 1, e 2, f 1000000, cal 2000000 and a 1000 of 4000 wide video, the bar
    // is 50 pixels.
    bar.liveLength = r * std::pow(10.0, e) * in.videoWidth / (double(in.largestWidth) * f) * cal;
    bar.liveLabel = ScaleLabel(r, e, in.abbreviation);
    if (in.stillWidth > 0 && in.stillHeight > 0 && in.largestStillWidth > 0 && in.largestStillHeight > 0) {
        int se = 0;
        const int sr = ChooseScaleLength(f, se, in.calibration, in.stillWidth, in.largestStillWidth,
                                         HeightFactor(in), in.dpi);
        bar.stillLength = std::round(sr * std::pow(10.0, se) * in.stillWidth /
                                     (double(in.largestStillWidth) * f) * in.calibration);
        bar.stillLabel = ScaleLabel(sr, se, in.abbreviation);
    }
    return bar;
}

double VideoTickSpacing(const ScaleBarInput& in) {
    const int num = in.zoomNum > 0 ? in.zoomNum : 1;
    const int den = in.zoomDen > 0 ? in.zoomDen : 1;
    if (!HasCalibratedScale(in))
        return double(num) * GetRulerTickStep(num, den, in.dpi) / den;
    const double f = in.unitsPerMetre;
    const double cal = in.calibration / in.binning;
    int e = 0;
    // The zoom enters through the two widths, so the length is chosen for the size on screen.
    const int r = ChooseScaleLength(f, e, cal, num * in.videoWidth, den * in.largestWidth, 1.0, in.dpi);
    // A bar of 100 live pixels at zoom 1/2 gives ticks 5 screen pixels apart.
    return r / 10.0 * std::pow(10.0, e) * cal * in.videoWidth / (double(in.largestWidth) * f) * num / den;
}
