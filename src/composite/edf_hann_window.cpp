#include "composite/edf_hann_window.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <numbers>

namespace {

// 0.5 (1 - cos(2 pi i / (n - 1))) for i below n, written from `first` on.
void RaisedCosine(std::vector<double>& weights, int first, int n) {
    const double step = 2.0 * std::numbers::pi / double(n - 1);
    for (int i = 0; i < n; ++i)
        weights[std::size_t(first + i)] = 0.5 * (1.0 - std::cos(step * i));
}

// One row: each weight is the float of the double product, then its square root, as the library
// makes it; then the product with the picture's value. Four at a time, the same operations in the
// same order as one at a time.
void MultiplyRow(const float* source, const double* columns, double row, float* target, int n) {
    int x = 0;
    const __m128d r = _mm_set1_pd(row);
    for (; x + 4 <= n; x += 4) {
        const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(r, _mm_loadu_pd(columns + x)));
        const __m128 high = _mm_cvtpd_ps(_mm_mul_pd(r, _mm_loadu_pd(columns + x + 2)));
        const __m128 weight = _mm_sqrt_ps(_mm_movelh_ps(low, high));
        _mm_storeu_ps(target + x, _mm_mul_ps(_mm_loadu_ps(source + x), weight));
    }
    for (; x < n; ++x)
        target[x] = source[x] * std::sqrt(float(row * columns[x]));
}

} // namespace

EdfHannWindow::EdfHannWindow(cv::Size size) : EdfHannWindow(size, cv::Rect(cv::Point(), size)) {}

EdfHannWindow::EdfHannWindow(cv::Size size, const cv::Rect& area)
    : size_(size), rows_(std::size_t(std::max(size.height, 0)), 0.0),
      columns_(std::size_t(std::max(size.width, 0)), 0.0) {
    const cv::Rect inside = area & cv::Rect(cv::Point(), size);
    if (inside.width < 2 || inside.height < 2)
        return;
    RaisedCosine(rows_, inside.y, inside.height);
    RaisedCosine(columns_, inside.x, inside.width);
}

void EdfHannWindow::Multiply(const cv::Mat& source, cv::Mat& target) const {
    CV_Assert(source.type() == CV_32F && source.size() == size_);
    target.create(size_, CV_32F);
    for (int y = 0; y < size_.height; ++y)
        MultiplyRow(source.ptr<float>(y), columns_.data(), rows_[std::size_t(y)], target.ptr<float>(y),
                    size_.width);
}
