#include "sdk/pixwork/domain_transform.h"

#include <cmath>

namespace {

// ct'(x) along rows: 1 + sigma_s / sigma_r times the sum over channels of |I(x) - I(x - 1)|.
cv::Mat rowDerivative(const cv::Mat& picture, float ratio) {
    cv::Mat derivative(picture.size(), CV_32F, cv::Scalar(1));
    const int channels = picture.channels();
    cv::parallel_for_(cv::Range(0, picture.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const float* p = picture.ptr<float>(y);
            float* d = derivative.ptr<float>(y);
            for (int x = 1; x < picture.cols; ++x) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += std::fabs(p[x * channels + c] - p[(x - 1) * channels + c]);
                d[x] = 1 + ratio * sum;
            }
        }
    });
    return derivative;
}

} // namespace

cv::Mat DomainTransformFilter(const cv::Mat& picture, DomainFilter filter, float sigmaSpatial,
                              float sigmaRange, int iterations) {
    CV_Assert(picture.depth() == CV_32F);
    cv::Mat out = picture.clone();
    if (sigmaSpatial <= 0 || picture.empty())
        return out;
    // A range sigma of 0 would stretch every difference without end: the smallest step stands in.
    const float ratio = sigmaSpatial / std::max(sigmaRange, 1e-4f);
    const cv::Mat horizontal = rowDerivative(picture, ratio);
    cv::Mat transposed;
    cv::transpose(picture, transposed);
    const cv::Mat vertical = rowDerivative(transposed, ratio);
    const auto pass = filter == DomainFilter::Recursive ? RecursiveFilterRows : NormalizedConvolutionRows;
    for (int i = 0; i < iterations; ++i) {
        // Equation 14: the passes' sigmas shrink so that their variances add up to sigma_s^2.
        const float sigma = float(sigmaSpatial * std::sqrt(3.0) * std::pow(2.0, iterations - i - 1) /
                                  std::sqrt(std::pow(4.0, iterations) - 1));
        pass(out, horizontal, sigma);
        cv::transpose(out, transposed);
        pass(transposed, vertical, sigma);
        cv::transpose(transposed, out);
    }
    return out;
}
