#include "composite/edf_correlation_fit.h"

#include "composite/edf_affine_lift.h"
#include "composite/edf_covered_correlation.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Smoothing of both greys before they are compared (pixels of the reduced grey): more than the
// blur that separates neighbours focused a step apart leaves little of it to tell them apart.
constexpr double kSmoothing = 2.0;
constexpr int kCoarseSide = 128; // the starts are compared at most this long a side
// Iterations of the affine fit on the frame's own grey (frames up to kFitSide long). From the map
// the level below found it settles within a few; on frames focused differently the correlation
// then keeps creeping by more than the tolerance without moving the map.
constexpr int kFinestAffineIterations = 5;
constexpr double kMaxScaleChange = 0.06;

using Matrix = cv::Matx33d;

// Coordinates of a level half the size from those of the level (pixel centres kept).
const Matrix kHalve(0.5, 0, -0.25, 0, 0.5, -0.25, 0, 0, 1);

cv::Matx23d OnHalfLevel(const cv::Matx23d& map) {
    return EdfDrop(kHalve * EdfLift(map) * kHalve.inv());
}

cv::Matx23d OnDoubleLevel(const cv::Matx23d& map) {
    return EdfDrop(kHalve.inv() * EdfLift(map) * kHalve);
}

cv::Mat Smoothed(const cv::Mat& grey) {
    cv::Mat out;
    cv::GaussianBlur(grey, out, cv::Size(0, 0), kSmoothing);
    return out;
}

// The maps are fitted, and their correlation measured, on levels at most this long a side; the
// map is then carried to the finest level. The working pictures of a fit on the 512-pixel level
// took some 20 MB for each pair matched at once, and their first touches much of a small job's
// time, for maps within two hundredths of a pixel of these; the correlation there (OpenCV's
// masked mean and deviation) took a tenth of a seven-frame job.
constexpr int kFitSide = 256;

using Level = EdfCorrelationFitter::Level;

// The sizes of the levels, finest first, each half the one before, down to kCoarseSide.
std::vector<cv::Size> LevelSizesOf(cv::Size size) {
    std::vector<cv::Size> sizes{size};
    while (std::max(sizes.back().width, sizes.back().height) > kCoarseSide &&
           std::min(sizes.back().width, sizes.back().height) >= 64)
        sizes.emplace_back(sizes.back().width / 2, sizes.back().height / 2);
    return sizes;
}

// The finest level at most kFitSide long a side (the coarsest when none is).
std::size_t FinestFitLevel(const std::vector<cv::Size>& sizes) {
    std::size_t i = 0;
    while (i + 1 < sizes.size() && std::max(sizes[i].width, sizes[i].height) > kFitSide)
        ++i;
    return i;
}

// One grey smoothed, then halved level by level. Levels finer than `finest` only carry the
// smoothing down: each goes once the next is made, so that one full-size picture lives at a time.
// Both greys' full-size pictures at once (1 MB each at 512 x 512) left holes in the working memory
// that the transform arrays made next (4 KiB larger) could not use.
std::vector<cv::Mat> PyramidOf(const cv::Mat& grey, const std::vector<cv::Size>& sizes, std::size_t finest) {
    std::vector<cv::Mat> pyramid(sizes.size());
    cv::Mat level = Smoothed(grey);
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        cv::Mat half;
        cv::resize(level, half, sizes[i + 1], 0, 0, cv::INTER_AREA);
        if (i >= finest)
            pyramid[i] = level;
        level = half;
    }
    pyramid.back() = level;
    return pyramid;
}

// The similarity nearest to an affine map, about the picture's centre: the mean of the scales
// (and the mean turn), the centre mapped where the affine map puts it.
cv::Matx23d NearestSimilarity(const cv::Matx23d& m, cv::Size size, bool rotation) {
    const double a = 0.5 * (m(0, 0) + m(1, 1));
    const double b = rotation ? 0.5 * (m(1, 0) - m(0, 1)) : 0.0;
    const double cx = (size.width - 1) / 2.0, cy = (size.height - 1) / 2.0;
    const double ux = m(0, 0) * cx + m(0, 1) * cy + m(0, 2), uy = m(1, 0) * cx + m(1, 1) * cy + m(1, 2);
    return {a, -b, ux - a * cx + b * cy, b, a, uy - b * cx - a * cy};
}

bool Plausible(const cv::Matx23d& m, cv::Size size) {
    const double scale = std::sqrt(std::fabs(m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)));
    return std::isfinite(scale) && std::fabs(scale - 1.0) <= kMaxScaleChange &&
           std::fabs(m(0, 2)) < size.width / 2.0 && std::fabs(m(1, 2)) < size.height / 2.0;
}

// ECC from `map` on one level; false when it did not converge (uncorrelated or no overlap).
bool Refine(const Level& level, cv::Matx23d& map, EdfEccMotion motion, int iterations) {
    cv::Matx23f warp = map;
    if (!level.fitted->Fit(warp, {motion, iterations, 1e-4}))
        return false;
    const cv::Matx23d found = warp;
    if (!Plausible(found, level.reference.size()))
        return false;
    map = found;
    return true;
}

double CorrelationOnLevel(const Level& level, const cv::Matx23d& map) {
    const EdfCoveredCorrelation c = EdfCorrelateCovered(level.reference, level.moving, map);
    return c.covered < std::size_t(level.reference.size().area() / 4) ? -1.0 : c.coefficient;
}

} // namespace

EdfCorrelationFitter::EdfCorrelationFitter(const cv::Mat& reference, const cv::Mat& moving) {
    const std::vector<cv::Size> sizes = LevelSizesOf(reference.size());
    coarsest_ = sizes.size() - 1;
    finest_ = FinestFitLevel(sizes);
    std::vector<cv::Mat> references = PyramidOf(reference, sizes, finest_);
    std::vector<cv::Mat> movings = PyramidOf(moving, sizes, finest_);
    levels_.resize(sizes.size());
    for (std::size_t i = finest_; i <= coarsest_; ++i) {
        levels_[i].reference = std::move(references[i]);
        levels_[i].moving = std::move(movings[i]);
        levels_[i].fitted.emplace(levels_[i].reference, levels_[i].moving);
    }
}

EdfCorrelationFitter::Start EdfCorrelationFitter::FitStart(const cv::Matx23d& start, bool rotation) const {
    Start fitted;
    cv::Matx23d m = start;
    for (std::size_t i = 0; i < coarsest_; ++i)
        m = OnHalfLevel(m);
    if (!Refine(levels_[coarsest_], m, EdfEccMotion::Affine, 60))
        return fitted;
    fitted.converged = true;
    fitted.map = NearestSimilarity(m, levels_[coarsest_].reference.size(), rotation);
    fitted.correlation = CorrelationOnLevel(levels_[coarsest_], fitted.map);
    return fitted;
}

bool EdfCorrelationFitter::AnyFitted(const std::vector<Start>& starts) {
    return std::any_of(starts.begin(), starts.end(),
                       [](const Start& s) { return s.converged && s.correlation > -2.0; });
}

EdfCorrelationFit EdfCorrelationFitter::Finish(const std::vector<Start>& starts, bool rotation) const {
    EdfCorrelationFit best;
    // The start that correlates best on the coarsest level goes on to the finer ones.
    double bestCoarse = -2.0;
    cv::Matx23d map;
    for (const Start& start : starts)
        if (start.converged && start.correlation > bestCoarse) {
            bestCoarse = start.correlation;
            map = start.map;
        }
    if (!AnyFitted(starts))
        return best;
    for (std::size_t i = coarsest_; i-- > finest_;) {
        map = OnDoubleLevel(map);
        cv::Matx23d refined = map;
        if (Refine(levels_[i], refined, EdfEccMotion::Affine, i == 0 ? kFinestAffineIterations : 40))
            map = NearestSimilarity(refined, levels_[i].reference.size(), rotation);
    }
    // The projection onto a similarity moves the shift a little: it is fitted again alone.
    cv::Matx23d shifted = map;
    if (Refine(levels_[finest_], shifted, EdfEccMotion::Shift, 20))
        map = shifted;
    best.coefficient = CorrelationOnLevel(levels_[finest_], map);
    for (std::size_t i = finest_; i-- > 0;)
        map = OnDoubleLevel(map);
    best.map = map;
    return best;
}

double EdfCorrelationFitter::Compared(const cv::Matx23d& map) const {
    cv::Matx23d other = map;
    for (std::size_t i = 0; i < finest_; ++i)
        other = OnHalfLevel(other);
    return CorrelationOnLevel(levels_[finest_], other);
}

EdfCorrelationFit EdfFitByCorrelation(const cv::Mat& reference, const cv::Mat& moving,
                                      const std::vector<cv::Matx23d>& starts, bool rotation,
                                      const cv::Matx23d* compared) {
    if (reference.empty() || reference.size() != moving.size() || starts.empty())
        return {};
    const EdfCorrelationFitter fitter(reference, moving);
    std::vector<EdfCorrelationFitter::Start> fitted;
    for (const cv::Matx23d& start : starts)
        fitted.push_back(fitter.FitStart(start, rotation));
    EdfCorrelationFit best = fitter.Finish(fitted, rotation);
    if (compared != nullptr && EdfCorrelationFitter::AnyFitted(fitted))
        best.compared = fitter.Compared(*compared);
    return best;
}
