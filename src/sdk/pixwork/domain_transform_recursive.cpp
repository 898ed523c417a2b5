// The domain transform's recursive filter (Gastal and Oliveira 2011, section 4.3, equation 21):
// J[n] = (1 - a^d) I[n] + a^d J[n - 1] with a = exp(-sqrt(2) / sigma) and d the distance ct'(x)
// between neighbours, run left to right and then right to left.

#include "sdk/pixwork/domain_transform.h"

#include <cmath>
#include <vector>

void RecursiveFilterRows(cv::Mat& picture, const cv::Mat& derivative, float sigma) {
    const double a = std::exp(-std::sqrt(2.0) / sigma);
    const int channels = picture.channels(), width = picture.cols;
    cv::parallel_for_(cv::Range(0, picture.rows), [&](const cv::Range& rows) {
        std::vector<float> feedback(static_cast<std::size_t>(width), 0.0f);
        for (int y = rows.start; y < rows.end; ++y) {
            float* p = picture.ptr<float>(y);
            const float* d = derivative.ptr<float>(y);
            for (int x = 1; x < width; ++x)
                feedback[std::size_t(x)] = float(std::pow(a, double(d[x])));
            for (int x = 1; x < width; ++x) {
                const float w = feedback[std::size_t(x)];
                for (int c = 0; c < channels; ++c) {
                    float& v = p[x * channels + c];
                    v += w * (p[(x - 1) * channels + c] - v);
                }
            }
            for (int x = width - 2; x >= 0; --x) {
                const float w = feedback[std::size_t(x + 1)];
                for (int c = 0; c < channels; ++c) {
                    float& v = p[x * channels + c];
                    v += w * (p[(x + 1) * channels + c] - v);
                }
            }
        }
    });
}
