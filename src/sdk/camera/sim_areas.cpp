/*
 * Stores the measuring areas and turns them into measurements on a delivered frame. A caller takes
 * an area from SimAreaSet, maps it through AreaInFrame into frame pixels, averages it with
 * AreaMean, and for white balance hands that mean to NeutralWhiteBalance. Only SimAreaSet keeps
 * state, under its own mutex; the free functions work purely on their arguments.
 */
#include "sdk/camera/sim_areas.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

constexpr int kInvalidArg = int(0x80070057);

// Smallest integer in [lo, hi] at which an increasing function turns non-negative (hi when never).
int FirstNonNegative(int lo, int hi, const std::function<double(int)>& f) {
    // The answer stays within [lo, hi]. The initial hi is never evaluated, which is why a function
    // negative everywhere below it yields hi.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (f(mid) >= 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace

cv::Rect AreaInFrame(const CameraAreaRect& a, const SimFrameLayout& l) {
    const cv::Rect whole(0, 0, l.width, l.height);
    const cv::Rect picture = l.roi.area() > 0 ? (l.roi & whole) : whole;
    cv::Rect r = cv::Rect(a.left, a.top, a.right - a.left, a.bottom - a.top) & picture;
    if (r.empty())
        return {};
    // From here on the rectangle is relative to the ROI's corner, as the delivered picture is.
    r -= picture.tl();
    // Binning: an output pixel counts when any of its sensor pixels lies in the area.
    const int b = std::max(1, l.binning);
    const int pw = picture.width / b, ph = picture.height / b;
    // The start rounds down and the end rounds up. With binning 2, sensor pixels 3 to 6 give x0 =
    // 1 and x1 = (3 + 4 + 1) / 2 = 4, so output pixels 1 to 3. The minimum drops the odd last
    // column or row that fills no whole bin.
    int x0 = r.x / b, y0 = r.y / b;
    int x1 = std::min(pw, (r.x + r.width + b - 1) / b), y1 = std::min(ph, (r.y + r.height + b - 1) / b);
    // Ranges are half-open, so mirroring swaps the ends: [1, 4) in a width of 10 becomes [6, 9).
    // Flips come before the turn, and the turn below relies on that order.
    if (l.hflip)
        std::tie(x0, x1) = std::pair(pw - x1, pw - x0);
    if (l.vflip)
        std::tie(y0, y1) = std::pair(ph - y1, ph - y0);
    // Clockwise turns, as the read-out turns the picture.
    switch (l.rotation % 360) {
    case 90:
        // A clockwise quarter turn puts the bottom row at the left, so the y range, counted from
        // the bottom, becomes x, and x becomes y.
        return cv::Rect(cv::Point(ph - y1, x0), cv::Point(ph - y0, x1));
    case 180:
        return cv::Rect(cv::Point(pw - x1, ph - y1), cv::Point(pw - x0, ph - y0));
    case 270:
        return cv::Rect(cv::Point(y0, pw - x1), cv::Point(y1, pw - x0));
    default:
        return cv::Rect(cv::Point(x0, y0), cv::Point(x1, y1));
    }
}

cv::Vec3d AreaMean(const CameraFrame& frame, const cv::Rect& inFrame, int step) {
    const cv::Rect r = inFrame & cv::Rect(0, 0, frame.width, frame.height);
    if (r.empty())
        return {};
    const int bpp = BytesPerPixel(frame.format);
    const bool wide = bpp == 2 || bpp == 6;
    const int channels = frame.format == PixelFormat::RGB24 || frame.format == PixelFormat::RGB48 ? 3 : 1;
    // Wide samples are scaled by the frame's real bit depth, not by 16 bits: at 12 bits full scale
    // is 4095.
    const double full = wide ? double((1 << frame.bitDepth) - 1) : 255.0;
    cv::Vec3d sum;
    long count = 0;
    step = std::max(1, step);
    for (int y = r.y; y < r.y + r.height; y += step) {
        const std::uint8_t* row = frame.row(y);
        for (int x = r.x; x < r.x + r.width; x += step) {
            const std::uint8_t* p = row + std::size_t(x) * bpp;
            for (int c = 0; c < 3; ++c) {
                // Single-channel frames repeat their one value in all three results, so callers
                // may read any of them.
                const int k = channels == 3 ? c : 0;
                sum[c] += wide ? double(p[2 * k] | (p[2 * k + 1] << 8)) : double(p[k]);
            }
            ++count;
        }
    }
    return count ? sum / (double(count) * full) : cv::Vec3d();
}

void NeutralWhiteBalance(const cv::Vec3d& balanced, const cv::Vec3d& black,
                         const std::function<cv::Vec3d(int, int)>& gainsOf, int* temperature, int* tint) {
    // The light before the current gains; blue, green, red.
    const cv::Vec3d before = gainsOf(*temperature, *tint);
    cv::Vec3d light;
    // The black offset must go before dividing by the gains, or it would count as light and tilt
    // the colour.
    for (int c = 0; c < 3; ++c)
        light[c] = (balanced[c] - black[c]) / before[c];
    if (!(light[0] > 0 && light[1] > 0 && light[2] > 0))
        return; // a black or clipped area says nothing about the light
    // Red grows against blue as the temperature rises; green falls against red as the tint rises.
    const int t = FirstNonNegative(2000, 15000, [&](int temp) {
        const cv::Vec3d g = gainsOf(temp, *tint);
        return std::log(g[2] * light[2]) - std::log(g[0] * light[0]);
    });
    // Runs after the temperature search because it compares red with green at the temperature just
    // found. A light beyond the range ends at a bound, such as 15000 or 500.
    const int tn = FirstNonNegative(-500, 500, [&](int value) {
        const cv::Vec3d g = gainsOf(t, value);
        return std::log(g[2] * light[2]) - std::log(g[1] * light[1]);
    });
    *temperature = t;
    *tint = tn;
}

int SimAreaSet::Put(SimAreaKind kind, const CameraAreaRect& a, int width, int height) {
    // Right and bottom are exclusive, so right == width is accepted. A rejected area leaves the
    // stored one as it was.
    if (a.left < 0 || a.top < 0 || a.left >= a.right || a.top >= a.bottom || a.right > width ||
        a.bottom > height)
        return kInvalidArg;
    std::lock_guard lock(mutex_);
    areas_[std::size_t(kind)] = a;
    return 0;
}

CameraAreaRect SimAreaSet::Get(SimAreaKind kind, int width, int height) const {
    std::lock_guard lock(mutex_);
    const CameraAreaRect& a = areas_[std::size_t(kind)];
    // Catches both an area never set, whose zeros fail right > left, and one stored for a larger
    // resolution: right = 1900 read at width 1280 gives the whole picture. The stored value is not
    // changed.
    if (a.right <= a.left || a.right > width || a.bottom > height)
        return {0, 0, width, height};
    return a;
}

void SimAreaSet::Reset() {
    std::lock_guard lock(mutex_);
    areas_ = {};
}
