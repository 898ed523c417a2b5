#include "composite/edf_gradient_shift.h"

#include "composite/edf_covered_correlation.h"
#include "composite/edf_ecc_fit.h"
#include "composite/edf_phase_correlation.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Smoothing before the gradient (reduced pixels): 8-bit shading breaks into steps a few pixels
// apart, whose gradient would be a fine pattern of its own; and after it, so that an edge sharp in
// one frame and blurred in the other compare alike.
constexpr double kBeforeGradient = 2.0;
constexpr double kAfterGradient = 2.0;
constexpr int kCoarseSide = 64;
// The gradient picture leaves out this band along the frame's edges, where the smoothing reflects
// the frame: its dips there lie where the frame's edges lie in either frame and would pull the
// score towards no move (three times the two smoothings together).
constexpr int kBorder = 9;
constexpr int kMinSide = 16; // levels are not made smaller than this
constexpr int kFinalSteps = 20;

// The zero-mean normalised correlation of the two over the part they share when the moving
// picture is shifted by a whole (dx, dy): moving(x + dx, y + dy) against reference(x, y).
double ShiftedCorrelation(const cv::Mat& reference, const cv::Mat& moving, int dx, int dy) {
    const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    const int x1 = std::min(reference.cols, moving.cols - dx),
              y1 = std::min(reference.rows, moving.rows - dy);
    if (x1 - x0 < reference.cols / 2 || y1 - y0 < reference.rows / 2)
        return -1.0;
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (int y = y0; y < y1; ++y) {
        const float* a = reference.ptr<float>(y);
        const float* b = moving.ptr<float>(y + dy) + dx;
        for (int x = x0; x < x1; ++x) {
            const double u = a[x], v = b[x];
            sa += u;
            sb += v;
            saa += u * u;
            sbb += v * v;
            sab += u * v;
        }
    }
    const double n = double(x1 - x0) * double(y1 - y0);
    const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    if (!(va > 0) || !(vb > 0))
        return -1.0;
    return (sab - sa * sb / n) / std::sqrt(va * vb);
}

struct Best {
    int dx = 0, dy = 0;
    double correlation = -2.0;
};

Best SearchAround(const cv::Mat& reference, const cv::Mat& moving, int cx, int cy, int rx, int ry) {
    Best best;
    for (int dy = cy - ry; dy <= cy + ry; ++dy)
        for (int dx = cx - rx; dx <= cx + rx; ++dx) {
            const double c = ShiftedCorrelation(reference, moving, dx, dy);
            if (c > best.correlation)
                best = {dx, dy, c};
        }
    return best;
}

} // namespace

cv::Mat EdfGradientPicture(const cv::Mat& grey) {
    cv::Mat smooth, gx, gy, magnitude;
    cv::GaussianBlur(grey, smooth, cv::Size(0, 0), kBeforeGradient);
    cv::Sobel(smooth, gx, CV_32F, 1, 0);
    cv::Sobel(smooth, gy, CV_32F, 0, 1);
    cv::magnitude(gx, gy, magnitude);
    cv::GaussianBlur(magnitude, magnitude, cv::Size(0, 0), kAfterGradient);
    if (magnitude.cols <= 4 * kBorder || magnitude.rows <= 4 * kBorder)
        return magnitude;
    return magnitude(cv::Rect(kBorder, kBorder, magnitude.cols - 2 * kBorder, magnitude.rows - 2 * kBorder))
        .clone();
}

EdfGradientShift EdfSearchGradientShift(const cv::Mat& reference, const cv::Mat& moving) {
    if (reference.empty() || reference.size() != moving.size() || reference.cols < kMinSide ||
        reference.rows < kMinSide)
        return {};
    // The levels, finest first, each half the one before.
    std::vector<std::pair<cv::Mat, cv::Mat>> levels{{reference, moving}};
    while (std::max(levels.back().first.cols, levels.back().first.rows) > kCoarseSide &&
           std::min(levels.back().first.cols, levels.back().first.rows) >= 2 * kMinSide) {
        const cv::Size half(levels.back().first.cols / 2, levels.back().first.rows / 2);
        std::pair<cv::Mat, cv::Mat> next;
        cv::resize(levels.back().first, next.first, half, 0, 0, cv::INTER_AREA);
        cv::resize(levels.back().second, next.second, half, 0, 0, cv::INTER_AREA);
        levels.push_back(std::move(next));
    }
    const cv::Mat& coarseReference = levels.back().first;
    Best best = SearchAround(coarseReference, levels.back().second, 0, 0, coarseReference.cols / 8,
                             coarseReference.rows / 8);
    for (std::size_t i = levels.size() - 1; i-- > 0;)
        best = SearchAround(levels[i].first, levels[i].second, 2 * best.dx, 2 * best.dy, 1, 1);
    if (best.correlation < -1.0)
        return {};
    const auto at = [&](int dx, int dy) { return ShiftedCorrelation(reference, moving, dx, dy); };
    EdfGradientShift found;
    found.correlation = best.correlation;
    found.shift = cv::Point2d(
        best.dx + EdfParabolaPeak(at(best.dx - 1, best.dy), best.correlation, at(best.dx + 1, best.dy)),
        best.dy + EdfParabolaPeak(at(best.dx, best.dy - 1), best.correlation, at(best.dx, best.dy + 1)));
    return found;
}

cv::Point2d EdfRefineGradientShift(const cv::Mat& reference, const cv::Mat& moving, cv::Point2d shift) {
    cv::Matx23f map(1, 0, float(shift.x), 0, 1, float(shift.y));
    if (reference.empty() || reference.size() != moving.size() ||
        !EdfEccPair(reference, moving).Fit(map, {EdfEccMotion::Shift, kFinalSteps, 1e-5}))
        return shift;
    const cv::Point2d refined(map(0, 2), map(1, 2));
    return std::hypot(refined.x - shift.x, refined.y - shift.y) < 1.0 ? refined : shift;
}

namespace {

// The map in the coordinates of `area` of the pictures cut out of greys of `greySize`.
cv::Matx23d OnArea(const cv::Matx23d& map, cv::Size greySize, cv::Size pictureSize, cv::Point area) {
    // x_grey = x_picture + border, x_picture = x_area + area's corner; the moving side in picture pixels.
    const cv::Point2d border((greySize.width - pictureSize.width) / 2,
                             (greySize.height - pictureSize.height) / 2);
    const cv::Point2d in = border + cv::Point2d(area);
    return {map(0, 0), map(0, 1), map(0, 0) * in.x + map(0, 1) * in.y + map(0, 2) - border.x,
            map(1, 0), map(1, 1), map(1, 0) * in.x + map(1, 1) * in.y + map(1, 2) - border.y};
}

double CorrelationOver(const cv::Mat& reference, const cv::Mat& moving, const cv::Matx23d& map) {
    const EdfCoveredCorrelation c = EdfCorrelateCovered(reference, moving, map);
    if (c.covered < std::size_t(reference.size().area() / 4) || !std::isfinite(c.coefficient))
        return -1.0;
    return c.coefficient;
}

} // namespace

double EdfGradientCorrelation(const cv::Mat& reference, const cv::Mat& moving, const cv::Matx23d& map,
                              cv::Size greySize) {
    return CorrelationOver(reference, moving, OnArea(map, greySize, reference.size(), {}));
}

std::array<double, 4> EdfGradientCorrelationInQuarters(const cv::Mat& reference, const cv::Mat& moving,
                                                       const cv::Matx23d& map, cv::Size greySize) {
    const cv::Matx23d inner = OnArea(map, greySize, reference.size(), {});
    cv::Mat moved, cover;
    cv::warpAffine(moving, moved, inner, reference.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT, 0);
    cv::warpAffine(cv::Mat(moving.size(), CV_8U, cv::Scalar(1)), cover, inner, reference.size(),
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, 0);
    std::array<double, 4> quarters{};
    const int w = reference.cols / 2, h = reference.rows / 2;
    for (int q = 0; q < 4; ++q) {
        double n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        for (int y = (q / 2) * h; y < (q / 2 + 1) * h; ++y) {
            const float* a = reference.ptr<float>(y);
            const float* b = moved.ptr<float>(y);
            const std::uint8_t* c = cover.ptr<std::uint8_t>(y);
            for (int x = (q % 2) * w; x < (q % 2 + 1) * w; ++x)
                if (c[x] != 0) {
                    n += 1;
                    sa += a[x];
                    sb += b[x];
                    saa += double(a[x]) * a[x];
                    sbb += double(b[x]) * b[x];
                    sab += double(a[x]) * b[x];
                }
        }
        const double va = saa - sa * sa / std::max(n, 1.0), vb = sbb - sb * sb / std::max(n, 1.0);
        quarters[std::size_t(q)] =
            n < double(w) * h / 4 || !(va > 0) || !(vb > 0) ? -1.0 : (sab - sa * sb / n) / std::sqrt(va * vb);
    }
    return quarters;
}

std::array<double, 4> EdfGradientDetailInQuarters(const cv::Mat& gradient) {
    std::array<double, 4> detail{};
    const int w = gradient.cols / 2, h = gradient.rows / 2;
    for (int q = 0; q < 4; ++q) {
        cv::Scalar mean, deviation;
        cv::meanStdDev(gradient(cv::Rect((q % 2) * w, (q / 2) * h, w, h)), mean, deviation);
        detail[std::size_t(q)] = deviation[0];
    }
    return detail;
}
