#include "sdk/pixwork/stitch_exposure.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Gains are fitted on copies of about this many pixels.
constexpr double kExposurePixels = 0.1e6;
// OpenCV blends in 16-bit signed samples and sums the weighted samples of every image over a pixel
// before it divides by their weights; a tenth is left for the overshoot of its pyramids.
constexpr double kBlendRoom = 0.9 * 32767;

// Blocks of a quarter of an image each way: OpenCV's default 32-pixel blocks make a gain system of
// thousands of unknowns on a large scan, solved densely.
cv::Ptr<cv::detail::ExposureCompensator> Compensator(StitchExposureCompensation kind, cv::Size image) {
    using cv::detail::ExposureCompensator;
    switch (kind) {
    case StitchExposureCompensation::None:
        break;
    case StitchExposureCompensation::Gain:
        return cv::makePtr<cv::detail::GainCompensator>();
    case StitchExposureCompensation::BlocksGain:
        return cv::makePtr<cv::detail::BlocksGainCompensator>(std::max(8, image.width / 4),
                                                              std::max(8, image.height / 4));
    }
    return cv::makePtr<cv::detail::NoExposureCompensator>();
}

// The most images that cover one pixel: counted in every cell between the images' edges.
int MostOverlapping(const std::vector<cv::Rect>& places) {
    std::vector<int> xs, ys;
    for (const cv::Rect& r : places) {
        xs.insert(xs.end(), {r.x, r.x + r.width});
        ys.insert(ys.end(), {r.y, r.y + r.height});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    int most = 1;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const cv::Point cell(xs[i], ys[j]);
            int over = 0;
            for (const cv::Rect& r : places)
                over += r.contains(cell) ? 1 : 0;
            most = std::max(most, over);
        }
    return most;
}

} // namespace

cv::Ptr<cv::detail::ExposureCompensator> FitStitchExposure(StitchExposureCompensation kind,
                                                           const std::vector<cv::Mat>& images,
                                                           const std::vector<cv::Mat>& masks,
                                                           const std::vector<cv::Point2d>& corners,
                                                           double sampleMax) {
    const double scale = std::min(1.0, std::sqrt(kExposurePixels / double(images.front().total())));
    std::vector<cv::UMat> small(images.size()), smallMasks(images.size());
    std::vector<cv::Point> smallCorners;
    for (std::size_t i = 0; i < images.size(); ++i) {
        cv::Mat resized;
        cv::resize(images[i], resized, cv::Size(), scale, scale, cv::INTER_AREA);
        if (resized.depth() != CV_8U)
            resized.convertTo(resized, CV_8U, 255.0 / sampleMax);
        resized.copyTo(small[i]);
        if (masks.empty()) {
            smallMasks[i].create(small[i].size(), CV_8U);
            smallMasks[i].setTo(cv::Scalar(255));
        } else {
            cv::resize(masks[i], smallMasks[i], small[i].size(), 0, 0, cv::INTER_NEAREST);
        }
        smallCorners.emplace_back(int(std::lround(corners[i].x * scale)),
                                  int(std::lround(corners[i].y * scale)));
    }
    cv::Ptr<cv::detail::ExposureCompensator> exposure = Compensator(kind, small.front().size());
    exposure->feed(smallCorners, small, smallMasks);
    return exposure;
}

cv::Ptr<cv::detail::Blender> MakeStitchBlender(int bands) {
    if (bands > 0)
        return cv::makePtr<cv::detail::MultiBandBlender>(false, bands);
    return cv::makePtr<cv::detail::FeatherBlender>();
}

std::vector<cv::Mat> StitchGains(const cv::Ptr<cv::detail::ExposureCompensator>& exposure) {
    std::vector<cv::Mat> gains;
    exposure->getMatGains(gains);
    return gains;
}

double DeepBlendScale(double sampleMax, const std::vector<cv::Rect>& places) {
    return std::min(1.0, kBlendRoom / (sampleMax * MostOverlapping(places)));
}

cv::Mat DeepForBlender(const cv::Mat& deep, const cv::Mat& gain, double scale) {
    cv::Mat out;
    if (gain.empty()) {
        deep.convertTo(out, CV_16SC3, scale);
        return out;
    }
    // A single gain, one gain a channel or a map of block gains: spread over the image as OpenCV's
    // compensators apply them.
    cv::Mat map;
    gain.convertTo(map, CV_32F);
    cv::resize(map, map, deep.size(), 0, 0, cv::INTER_LINEAR);
    if (map.channels() == 1)
        cv::merge(std::vector<cv::Mat>{map, map, map}, map);
    cv::Mat samples;
    deep.convertTo(samples, CV_32FC3);
    cv::multiply(samples, map, samples, scale);
    samples.convertTo(out, CV_16SC3);
    return out;
}

cv::Mat DeepFromBlender(const cv::Mat& blended, double scale, double sampleMax) {
    cv::Mat out;
    blended.convertTo(out, CV_16UC3, 1.0 / scale);
    cv::min(out, cv::Scalar::all(sampleMax), out);
    return out;
}
