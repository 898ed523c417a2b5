#include "sdk/pixwork/exposure_fusion.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Levels above the base: down to a top level of one or a few pixels on the short side.
int TopLevel(cv::Size size) {
    return int(std::log(float(std::min(size.width, size.height))) / std::log(2.0f));
}

// Runs `step(rows)` over row bands of `rows` rows on all cores.
template <typename Step> void OverRowBands(int rows, Step step) {
    cv::parallel_for_(cv::Range(0, rows), [&](const cv::Range& band) { step(band); });
}

void ConvertToFloat(const cv::Mat& shot, double sampleMax, cv::Mat& out) {
    out.create(shot.size(), CV_32FC3);
    OverRowBands(shot.rows, [&](const cv::Range& band) {
        cv::Mat rows = out.rowRange(band);
        shot.rowRange(band).convertTo(rows, CV_32F, 1.0 / sampleMax);
    });
}

// sum += (level - coarser) * weight, the weight shared by the three channels; no `coarser` at the
// top of the pyramid, where the level itself is the detail.
void AddWeightedDetail(const cv::Mat& level, const cv::Mat& coarser, const cv::Mat& weight, cv::Mat& sum) {
    OverRowBands(level.rows, [&](const cv::Range& band) {
        for (int y = band.start; y < band.end; ++y) {
            const float* l = level.ptr<float>(y);
            const float* c = coarser.empty() ? nullptr : coarser.ptr<float>(y);
            const float* w = weight.ptr<float>(y);
            float* s = sum.ptr<float>(y);
            for (int x = 0; x < level.cols; ++x)
                for (int k = 3 * x; k < 3 * x + 3; ++k)
                    s[k] += (c ? l[k] - c[k] : l[k]) * w[x];
        }
    });
}

void AddInPlace(cv::Mat& sum, const cv::Mat& addend) {
    OverRowBands(sum.rows, [&](const cv::Range& band) {
        cv::Mat rows = sum.rowRange(band);
        cv::add(rows, addend.rowRange(band), rows);
    });
}

cv::Mat Fuse(const std::vector<cv::Mat>& shots, double sampleMax, std::vector<cv::Mat> weightMaps) {
    CV_Assert(!shots.empty() && weightMaps.size() == shots.size());
    const int top = TopLevel(shots.front().size());
    // Every shot's pyramids and the enlarged coarser level reuse the same memory: fresh pages of
    // this size cost more to fault in than the filtering itself.
    std::vector<cv::Mat> image(std::size_t(top) + 1), weight, blended;
    cv::Mat base, scratch(shots.front().size(), CV_32FC3);
    const auto enlarged = [&](const cv::Mat& level, cv::Size size) {
        cv::Mat up(size, CV_32FC3, scratch.data);
        cv::pyrUp(level, up, size);
        return up;
    };
    for (std::size_t i = 0; i < shots.size(); ++i) {
        ConvertToFloat(shots[i], sampleMax, base);
        cv::buildPyramid(base, image, top);
        cv::buildPyramid(weightMaps[i], weight, top);
        weightMaps[i].release();
        if (blended.empty())
            for (const cv::Mat& level : image)
                blended.push_back(cv::Mat::zeros(level.size(), level.type()));
        for (std::size_t level = 0; level < std::size_t(top); ++level)
            AddWeightedDetail(image[level], enlarged(image[level + 1], image[level].size()), weight[level],
                              blended[level]);
        AddWeightedDetail(image[std::size_t(top)], cv::Mat(), weight[std::size_t(top)],
                          blended[std::size_t(top)]);
    }
    for (std::size_t level = std::size_t(top); level > 0; --level) {
        AddInPlace(blended[level - 1], enlarged(blended[level], blended[level - 1].size()));
        blended[level].release();
    }
    return blended.front();
}

} // namespace

cv::Mat FuseExposures(const std::vector<cv::Mat>& shots, const ExposureFusionWeights& weights) {
    CV_Assert(!shots.empty());
    return Fuse(shots, 255, ExposureFusionWeightMaps(shots, weights));
}

cv::Mat FuseExposures(const std::vector<cv::Mat>& shots, const std::vector<cv::Mat>& weightShots,
                      double sampleMax, const ExposureFusionWeights& weights) {
    CV_Assert(!shots.empty() && weightShots.size() == shots.size() && sampleMax > 0);
    return Fuse(shots, sampleMax, ExposureFusionWeightMaps(weightShots, weights));
}
