/*
 * Denoises a picture in two passes over the same grid of reference blocks. planesOf splits the
 * picture into planes, and runStep cuts the reference rows into bands, gives each its own sums and
 * merges them into one estimate per plane. The first pass reads the noisy planes alone; the second
 * needs the finished first estimate beside them, so the passes cannot overlap. pictureOf then
 * turns the planes back into a picture.
 */
#include "sdk/pixwork/bm3d_denoise.h"

#include "sdk/pixwork/bm3d_steps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace {

// The paper's matching limits (mean squared difference, 0..255 scale) for the two steps.
constexpr float kHardMatchLimit = 2500.0f;
constexpr float kWienerMatchLimit = 400.0f;
constexpr int kReferenceRowsPerBand = 4;

// Orthonormal, so the noise keeps its standard deviation in every plane; blue, green, red order.
cv::Matx33f opponentOfBgr() {
    const float a = 1 / std::sqrt(3.0f), b = 1 / std::sqrt(2.0f), c = 1 / std::sqrt(6.0f);
    // The rows are unit vectors at right angles, so the transpose is the inverse that pictureOf
    // applies. A grey pixel of 100, 100, 100 becomes 173.2, 0, 0.
    return {a, a, a, -b, 0, b, c, -2 * c, c};
}

std::vector<cv::Mat> planesOf(const cv::Mat& picture) {
    std::vector<cv::Mat> planes;
    if (picture.channels() == 1) {
        // The clone packs the rows of a picture that is a view into a larger one, so the plane has
        // the same row stride as the basic estimate; WienerStep uses one stride for both.
        planes.push_back(picture.clone());
        return planes;
    }
    cv::Mat opponent;
    cv::transform(picture, opponent, opponentOfBgr());
    cv::split(opponent, planes);
    return planes;
}

cv::Mat pictureOf(const std::vector<cv::Mat>& planes) {
    if (planes.size() == 1)
        return planes[0];
    cv::Mat opponent, picture;
    cv::merge(planes, opponent);
    cv::transform(opponent, picture, opponentOfBgr().t());
    return picture;
}

// Reference positions every `step` pixels, the last block flush with the edge so every pixel is covered.
std::vector<int> referencePositions(int length, int size, int step) {
    std::vector<int> positions;
    for (int p = 0; p <= length - size; p += step)
        positions.push_back(p);
    // For length 21, size 8 and step 4 the loop gives 0, 4, 8, 12 and this adds 13; for length 20
    // it already ends at 12 and nothing is doubled. The length must be at least the size, or
    // back() would read an empty list.
    if (positions.back() != length - size)
        positions.push_back(length - size);
    return positions;
}

using BandStep = std::function<void(const std::vector<int>& rows, Bm3dAggregation& out)>;

// Runs a step over bands of reference rows side by side; each band sums into its own rows (the
// blocks its groups reach) and adds them into the picture's sums under a lock.
std::vector<cv::Mat> runStep(const cv::Size size, int channels, const Bm3dOptions& o, const BandStep& step) {
    const std::vector<int> rows = referencePositions(size.height, o.blockSize, o.referenceStep);
    // Rounds up, so 14 reference rows make 4 bands, the last with 2 rows.
    const int bands = int((rows.size() + kReferenceRowsPerBand - 1) / kReferenceRowsPerBand);
    std::vector<cv::Mat> estimates, weights;
    for (int c = 0; c < channels; ++c) {
        estimates.push_back(cv::Mat::zeros(size, CV_32F));
        weights.push_back(cv::Mat::zeros(size, CV_32F));
    }
    std::mutex sums;
    const int reach = o.searchWindow / 2;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        for (int b = range.start; b < range.end; ++b) {
            const auto first = rows.begin() + b * kReferenceRowsPerBand;
            const std::vector<int> band(first, std::min(first + kReferenceRowsPerBand, rows.end()));
            // The reach must equal the match radius, or Add would write outside the band's planes.
            // Reference rows 16 to 28 with reach 8 and blocks of 8 need picture rows 8 up to, not
            // including, 44.
            const int top = std::max(0, band.front() - reach);
            const int bottom = std::min(size.height, band.back() + reach + o.blockSize);
            Bm3dAggregation out(channels, top, bottom - top, size.width, o.blockSize);
            step(band, out);
            // Taken only after the step, so the filtering itself runs in parallel. Bands overlap
            // in rows and may arrive in any order, so the last bits of the float sums can differ
            // between runs.
            const std::lock_guard lock(sums);
            out.AddTo(estimates, weights);
        }
    });
    return AggregatedEstimate(estimates, weights);
}

} // namespace

cv::Mat Bm3dDenoise(const cv::Mat& picture, const Bm3dOptions& o) {
    CV_Assert(picture.depth() == CV_32F && (picture.channels() == 1 || picture.channels() == 3));
    // Also guards the code below: referencePositions needs room for one block, and the Wiener gain
    // needs a noise power above zero.
    if (picture.cols < o.blockSize || picture.rows < o.blockSize || o.sigma <= 0)
        return picture.clone();
    const std::vector<cv::Mat> noisy = planesOf(picture);
    const int channels = int(noisy.size());
    const std::vector<int> columns = referencePositions(picture.cols, o.blockSize, o.referenceStep);

    Bm3dStepOptions hard;
    hard.sigma = o.sigma;
    // Filled by position, in the order size, searchRadius, candidateStep, maxGroup, maxDistance;
    // reordering the struct's fields would swap values without an error.
    hard.match = {o.blockSize, o.searchWindow / 2, o.candidateStep, o.hardGroup, kHardMatchLimit};
    const std::vector<cv::Mat> basic =
        runStep(picture.size(), channels, o, [&](const std::vector<int>& rows, Bm3dAggregation& out) {
            HardThresholdStep(noisy, hard, rows, columns, out);
        });

    // Block size, search radius and sigma carry over. The limit can be tighter because matching
    // now runs on the basic estimate: noise of sigma 25 alone adds about 1250 to the mean squared
    // difference of two equal noisy blocks.
    Bm3dStepOptions wiener = hard;
    wiener.match.maxGroup = o.wienerGroup;
    wiener.match.maxDistance = kWienerMatchLimit;
    const std::vector<cv::Mat> final =
        runStep(picture.size(), channels, o, [&](const std::vector<int>& rows, Bm3dAggregation& out) {
            WienerStep(noisy, basic, wiener, rows, columns, out);
        });
    return pictureOf(final);
}
