/*
 * Collects overlapping weighted block estimates in two planes per channel, one of weighted values
 * and one of weights, and later divides the first by the second. Add takes picture coordinates and
 * shifts rows by firstRow_, so the planes need hold only one band. AddTo lays them back on the
 * same rows of the picture-sized sums, and AggregatedEstimate must wait until the bands are in.
 */
#include "sdk/pixwork/bm3d_aggregation.h"

#include <cmath>

namespace {

std::vector<float> kaiserWindow(int n, double beta) {
    std::vector<double> line(static_cast<std::size_t>(n));
    const double norm = std::cyl_bessel_i(0.0, beta);
    for (int i = 0; i < n; ++i) {
        // Maps i to -1..1: for n = 8 the ends weigh I0(0) / I0(2), about 0.44, and the middle
        // nears 1. A single sample takes 0, as n - 1 would divide by zero.
        const double t = n == 1 ? 0 : 2.0 * i / (n - 1) - 1;
        line[std::size_t(i)] = std::cyl_bessel_i(0.0, beta * std::sqrt(1 - t * t)) / norm;
    }
    std::vector<float> window(std::size_t(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            window[std::size_t(r * n + c)] = float(line[std::size_t(r)] * line[std::size_t(c)]);
    return window;
}

} // namespace

Bm3dAggregation::Bm3dAggregation(int channels, int firstRow, int rows, int cols, int blockSize)
    : firstRow_(firstRow), size_(blockSize), window_(kaiserWindow(blockSize, 2.0)) {
    for (int c = 0; c < channels; ++c) {
        estimates_.push_back(cv::Mat::zeros(rows, cols, CV_32F));
        weights_.push_back(cv::Mat::zeros(rows, cols, CV_32F));
    }
}

void Bm3dAggregation::Add(int channel, int x, int y, const float* block, float weight) {
    cv::Mat& estimate = estimates_[std::size_t(channel)];
    cv::Mat& weights = weights_[std::size_t(channel)];
    const float* w = window_.data();
    for (int r = 0; r < size_; ++r, block += size_, w += size_) {
        // With firstRow_ 8, y = 10 starts at plane row 2. Nothing is clamped, so the whole block
        // must lie inside the band.
        float* e = estimate.ptr<float>(y - firstRow_ + r) + x;
        float* s = weights.ptr<float>(y - firstRow_ + r) + x;
        for (int c = 0; c < size_; ++c) {
            const float k = weight * w[c];
            e[c] += k * block[c];
            s[c] += k;
        }
    }
}

void Bm3dAggregation::AddTo(std::vector<cv::Mat>& estimates, std::vector<cv::Mat>& weights) const {
    for (std::size_t c = 0; c < estimates_.size(); ++c) {
        const cv::Rect rows(0, firstRow_, estimates_[c].cols, estimates_[c].rows);
        // Views that share the picture's memory, so += writes into it; calls on the same sums must
        // not overlap in time.
        cv::Mat e = estimates[c](rows), w = weights[c](rows);
        e += estimates_[c];
        w += weights_[c];
    }
}

std::vector<cv::Mat> AggregatedEstimate(const std::vector<cv::Mat>& estimates,
                                        const std::vector<cv::Mat>& weights) {
    std::vector<cv::Mat> planes(estimates.size());
    for (std::size_t c = 0; c < estimates.size(); ++c)
        cv::divide(estimates[c], weights[c], planes[c]);
    return planes;
}
