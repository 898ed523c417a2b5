#include "sdk/pixwork/exposure_fusion_weights.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Keeps a zero measure from leaving a pixel without any weight in every shot.
constexpr float kWeightFloor = 1e-12f;
// Well-exposedness is a Gaussian around mid grey of this variance (sigma 0.2), as in the paper.
constexpr float kExposureVariance2 = 2 * 0.04f;

// The grey of one row of a BGR shot in [0, 1], with the channel weights of OpenCV's colour
// conversion taken in stored order so that the weights match MergeMertens on BGR shots.
void GreyRow(const cv::Mat& shot, int y, float* grey) {
    const std::uint8_t* p = shot.ptr<std::uint8_t>(y);
    for (int x = 0; x < shot.cols; ++x, p += 3)
        grey[x] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) * (1.0f / 255);
}

float Power(float value, float exponent) {
    return exponent == 1.0f ? value : std::pow(value, exponent);
}

// The weights of rows [first, last) of one shot: three grey rows (above, here, below; borders
// mirrored as OpenCV's Laplacian does) roll down the band.
void WeighRows(const cv::Mat& shot, const ExposureFusionWeights& w, cv::Mat& out, int first, int last) {
    const int cols = shot.cols;
    std::vector<float> buffer(std::size_t(cols) * 3);
    std::array<float*, 3> rows{buffer.data(), buffer.data() + cols, buffer.data() + 2 * cols};
    const auto mirror = [&](int y) { return cv::borderInterpolate(y, shot.rows, cv::BORDER_REFLECT_101); };
    GreyRow(shot, mirror(first - 1), rows[0]);
    GreyRow(shot, first, rows[1]);
    for (int y = first; y < last; ++y) {
        GreyRow(shot, mirror(y + 1), rows[2]);
        const float* up = rows[0];
        const float* here = rows[1];
        const float* down = rows[2];
        const std::uint8_t* p = shot.ptr<std::uint8_t>(y);
        float* o = out.ptr<float>(y);
        for (int x = 0; x < cols; ++x, p += 3) {
            const int left = x > 0 ? x - 1 : std::min(1, cols - 1);
            const int right = x + 1 < cols ? x + 1 : std::max(cols - 2, 0);
            float weight = 1.0f;
            if (w.contrast != 0.0f)
                weight *=
                    Power(std::fabs(up[x] + down[x] + here[left] + here[right] - 4 * here[x]), w.contrast);
            const float b = p[0] * (1.0f / 255), g = p[1] * (1.0f / 255), r = p[2] * (1.0f / 255);
            if (w.saturation != 0.0f) {
                const float mean = (b + g + r) / 3;
                const float spread =
                    std::sqrt((b - mean) * (b - mean) + (g - mean) * (g - mean) + (r - mean) * (r - mean));
                weight *= Power(spread, w.saturation);
            }
            if (w.exposure != 0.0f) {
                const float exposed = std::exp(-(b - 0.5f) * (b - 0.5f) / kExposureVariance2) *
                                      std::exp(-(g - 0.5f) * (g - 0.5f) / kExposureVariance2) *
                                      std::exp(-(r - 0.5f) * (r - 0.5f) / kExposureVariance2);
                weight *= Power(exposed, w.exposure);
            }
            o[x] = weight + kWeightFloor;
        }
        std::rotate(rows.begin(), rows.begin() + 1, rows.end());
    }
}

} // namespace

std::vector<cv::Mat> ExposureFusionWeightMaps(const std::vector<cv::Mat>& shots,
                                              const ExposureFusionWeights& weights) {
    std::vector<cv::Mat> maps;
    for (const cv::Mat& shot : shots) {
        CV_Assert(shot.type() == CV_8UC3 && shot.size() == shots.front().size());
        cv::Mat map(shot.size(), CV_32F);
        cv::parallel_for_(cv::Range(0, shot.rows), [&](const cv::Range& band) {
            WeighRows(shot, weights, map, band.start, band.end);
        });
        maps.push_back(map);
    }
    if (maps.empty())
        return maps;
    const int cols = maps.front().cols;
    cv::parallel_for_(cv::Range(0, maps.front().rows), [&](const cv::Range& band) {
        std::vector<float> sum(std::size_t(cols), 0.0f);
        for (int y = band.start; y < band.end; ++y) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (const cv::Mat& m : maps) {
                const float* row = m.ptr<float>(y);
                for (int x = 0; x < cols; ++x)
                    sum[std::size_t(x)] += row[x];
            }
            for (cv::Mat& m : maps) {
                float* row = m.ptr<float>(y);
                for (int x = 0; x < cols; ++x)
                    row[x] /= sum[std::size_t(x)];
            }
        }
    });
    return maps;
}
