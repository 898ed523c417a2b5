// The domain transform's normalised convolution (Gastal and Oliveira 2011, section 4.1, equation 17):
// each sample becomes the mean of the samples whose transformed positions ct(x) lie within
// sqrt(3) sigma of its own, a box filter in the transformed domain, found with running sums and two
// indices that only move forward (ct grows along the row).

#include "sdk/pixwork/domain_transform.h"

#include <cmath>
#include <vector>

void NormalizedConvolutionRows(cv::Mat& picture, const cv::Mat& derivative, float sigma) {
    const double radius = std::sqrt(3.0) * sigma;
    const int channels = picture.channels(), width = picture.cols;
    cv::parallel_for_(cv::Range(0, picture.rows), [&](const cv::Range& rows) {
        std::vector<double> position(static_cast<std::size_t>(width));
        std::vector<double> sums(std::size_t((width + 1) * channels));
        for (int y = rows.start; y < rows.end; ++y) {
            float* p = picture.ptr<float>(y);
            const float* d = derivative.ptr<float>(y);
            position[0] = 0;
            for (int x = 1; x < width; ++x)
                position[std::size_t(x)] = position[std::size_t(x - 1)] + d[x];
            for (int c = 0; c < channels; ++c)
                sums[std::size_t(c)] = 0;
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    sums[std::size_t((x + 1) * channels + c)] =
                        sums[std::size_t(x * channels + c)] + double(p[x * channels + c]);
            int lower = 0, upper = 0;
            for (int x = 0; x < width; ++x) {
                const double here = position[std::size_t(x)];
                while (position[std::size_t(lower)] < here - radius)
                    ++lower;
                while (upper + 1 < width && position[std::size_t(upper + 1)] <= here + radius)
                    ++upper;
                const double count = upper - lower + 1;
                for (int c = 0; c < channels; ++c)
                    p[x * channels + c] = float((sums[std::size_t((upper + 1) * channels + c)] -
                                                 sums[std::size_t(lower * channels + c)]) /
                                                count);
            }
        }
    });
}
