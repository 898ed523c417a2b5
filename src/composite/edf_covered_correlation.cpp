/*
 * Correlates the reference with the moving picture seen through an affine map, keeping running
 * sums instead of a whole resampled picture. The eroded cover is worked out for the full height
 * first, because a row's erosion also needs the rows below it. Then, row by row, the moving
 * picture is resampled into one reused buffer and its covered pixels are added to the moments,
 * which become a coefficient at the end. Cover and resampling share the same per-column steps, so
 * both follow one map.
 */
#include "composite/edf_covered_correlation.h"

#include "composite/edf_lane_sums.h"
#include "composite/edf_warp_eight.h"
#include "composite/edf_warp_grid.h"
#include "composite/edf_zero_border_taps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

EdfCorrelationMoments::Centred EdfCorrelationMoments::Centre() const {
    const double n = count;
    const double referenceMean = reference / n, movingMean = moving / n;
    // Rounding can bring the variance of a flat picture just below zero, and the square root would
    // then give NaN; the clamp makes it a zero norm. The count must be above zero here.
    const double referenceVariance = std::max(referenceSquares / n - referenceMean * referenceMean, 0.0);
    const double movingVariance = std::max(movingSquares / n - movingMean * movingMean, 0.0);
    Centred c;
    c.referenceMean = float(referenceMean);
    c.movingMean = float(movingMean);
    c.referenceNorm = std::sqrt(n * referenceVariance);
    c.movingNorm = std::sqrt(n * movingVariance);
    // The sum of (t - a)(v - b) multiplied out. All four terms are needed, since a and b are means
    // rounded to float and do not cancel as exact ones would. Greys 1, 3 against 2, 6 give 20 - 4
    // * 4 - 2 * 8 + 2 * 2 * 4 = 4; the norms multiply to 4 as well, so the coefficient is 1.
    c.correlation =
        product - c.movingMean * reference - c.referenceMean * moving + n * c.referenceMean * c.movingMean;
    return c;
}

double EdfCorrelationMoments::Centred::Coefficient() const {
    if (referenceNorm == 0.0 || movingNorm == 0.0)
        return std::nan("");
    return correlation / (referenceNorm * movingNorm);
}

namespace {

constexpr int kErosionReach = 2; // pixels: the library's two erosions by a 3 x 3 square

// The minimum over kErosionReach either way along a padded row.
void ErodeAlong(const std::uint8_t* padded, std::uint8_t* out, int width) {
    // The padded row holds width + 2 * kErosionReach values, with pixel x at padded[x + 2]. An
    // uncovered pixel 5 thus sits at padded[7] and clears out[3] to out[7].
    for (int x = 0; x < width; ++x) {
        std::uint8_t least = padded[x];
        for (int k = 1; k <= 2 * kErosionReach; ++k)
            least = std::min(least, padded[x + k]);
        out[x] = least;
    }
}

// The covered pixels eroded by the square of kErosionReach either way (the picture's edge does not
// erode), row by row: each row the minimum of the rows along it eroded.
std::vector<std::uint8_t> ErodedCover(const cv::Matx23d& map, const EdfGridSteps& steps, int width,
                                      int height, cv::Size moving) {
    std::vector<std::uint8_t> along(std::size_t(width) * std::size_t(height));
    // Covered pixels either side of the row: the library erodes with the largest value beyond the edge.
    std::vector<std::uint8_t> padded(std::size_t(width + 2 * kErosionReach), 1);
    for (int y = 0; y < height; ++y) {
        // Written between the margins, so the covered values at both ends stay in place from row
        // to row.
        EdfMarkCoveredRow(map, steps, y, moving, padded.data() + kErosionReach, width);
        ErodeAlong(padded.data(), along.data() + std::size_t(y) * std::size_t(width), width);
    }
    // A second buffer, because later rows still read the rows above as they were; eroding in place
    // would spread a gap further down with each row.
    std::vector<std::uint8_t> eroded(along.size());
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = eroded.data() + std::size_t(y) * std::size_t(width);
        std::copy_n(along.data() + std::size_t(y) * std::size_t(width), width, out);
        for (int r = std::max(0, y - kErosionReach); r <= std::min(height - 1, y + kErosionReach); ++r) {
            const std::uint8_t* row = along.data() + std::size_t(r) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                out[x] = std::min(out[x], row[x]);
        }
    }
    return eroded;
}

// The moving picture along one reference row: eight pixels at once where their sources allow.
[[gnu::target("avx2")]] bool MovedEight(const EdfFloatPlane& plane, const EdfGridSteps& steps,
                                        EdfGridRowStart start, int x, float* out) {
    EdfEightNear taps;
    // On failure the output is left untouched, and MovedRow computes the same pixels one at a
    // time.
    if (!EdfFindEightNear(plane.width, plane.height, plane.stride, &steps.x[std::size_t(x)],
                          &steps.y[std::size_t(x)], start, taps))
        return false;
    _mm256_storeu_ps(out + x, EdfBilinearEight(plane.pixels, plane.stride, taps));
    return true;
}

void MovedRow(const EdfFloatPlane& plane, const EdfGridSteps& steps, EdfGridRowStart start, float* out,
              int width) {
    // Must be tested before MovedEight is called, as that is compiled for AVX2 and would fault on
    // a processor without it. A last block shorter than kEdfLanes also goes pixel by pixel, so
    // nothing is written past the row.
    const bool eightAtOnce = EdfHaveAvx2();
    for (int x = 0; x < width;) {
        const int end = std::min(x + kEdfLanes, width);
        if (!(eightAtOnce && end - x == kEdfLanes && MovedEight(plane, steps, start, x, out)))
            for (int k = x; k < end; ++k)
                out[k] = EdfZeroBorderTaps(start.x + steps.x[std::size_t(k)],
                                           start.y + steps.y[std::size_t(k)], plane.width, plane.height)
                             .Of(plane);
        x = end;
    }
}

// The row's sums over its covered pixels, lane by lane.
void AddRow(const float* t, const float* v, const std::uint8_t* inside, int width,
            EdfCorrelationMoments& sums) {
    enum { kCount, kT, kTT, kV, kVV, kTV, kSums };
    const auto add = [&](float(&lanes)[kSums][kEdfLanes], int lane, int x) {
        // The cover acts as a weight, so an uncovered pixel adds zero and the lanes need no
        // branch.
        const float m = inside[x], mt = m * t[x], mv = m * v[x];
        lanes[kCount][lane] += m;
        lanes[kT][lane] += mt;
        lanes[kTT][lane] += mt * t[x];
        lanes[kV][lane] += mv;
        lanes[kVV][lane] += mv * v[x];
        lanes[kTV][lane] += mt * v[x];
    };
    double row[kSums];
    EdfLaneSums<kSums>(width, add, row);
    sums += EdfCorrelationMoments{row[kCount], row[kT], row[kTT], row[kV], row[kVV], row[kTV]};
}

} // namespace

EdfCoveredCorrelation EdfCorrelateCovered(const cv::Mat& reference, const cv::Mat& moving,
                                          const cv::Matx23d& map) {
    CV_Assert(reference.type() == CV_32F && moving.type() == CV_32F && reference.size() == moving.size());
    const int width = reference.cols, height = reference.rows;
    const EdfGridSteps steps(map, width);
    const std::vector<std::uint8_t> covered = ErodedCover(map, steps, width, height, moving.size());
    const EdfFloatPlane plane(moving);
    std::vector<float> moved(static_cast<std::size_t>(width));
    EdfCorrelationMoments sums;
    for (int y = 0; y < height; ++y) {
        MovedRow(plane, steps, EdfGridStartOf(map, y, kEdfGridInterpolatedRounding), moved.data(), width);
        AddRow(reference.ptr<float>(y), moved.data(), covered.data() + std::size_t(y) * std::size_t(width),
               width, sums);
    }
    EdfCoveredCorrelation result;
    result.covered = std::size_t(sums.count);
    // With no pixel covered there are no means to take; a caller can tell this case from a flat
    // picture by the covered count of zero.
    result.coefficient = sums.count > 0 ? sums.Centre().Coefficient() : std::nan("");
    return result;
}
