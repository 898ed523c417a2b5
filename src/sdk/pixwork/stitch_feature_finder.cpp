/*
 * Runs ORB, and again with a lower FAST step while a picture yields too few keypoints, behind the
 * ordinary cv::Feature2D interface. Each detecting pass starts afresh, so its result replaces the
 * one before.
 */
#include "sdk/pixwork/stitch_feature_finder.h"

#include <algorithm>
#include <vector>

namespace {

// OpenCV's default FAST step, and the lowest tried: below it JPEG noise passes for corners.
constexpr int kDefaultStep = 20;
constexpr int kLowestStep = 2;

class ContrastAdaptiveOrb final : public cv::Feature2D {
public:
    explicit ContrastAdaptiveOrb(int features) : features_(features) {}

    void detectAndCompute(cv::InputArray image, cv::InputArray mask, std::vector<cv::KeyPoint>& keypoints,
                          cv::OutputArray descriptors, bool useProvidedKeypoints) override {
        for (int step = kDefaultStep;; step = std::max(kLowestStep, step / 2)) {
            const cv::Ptr<cv::ORB> orb =
                cv::ORB::create(features_, 1.2f, 8, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, step);
            if (!useProvidedKeypoints)
                keypoints.clear();
            orb->detectAndCompute(image, mask, keypoints, descriptors, useProvidedKeypoints);
            // The step goes 20, 10, 5, 2. For 1500 features the search ends at the first pass with
            // 750 or more, and at step 2 the result stands however few there are. Given keypoints
            // need a single pass, since the step only affects detection.
            if (useProvidedKeypoints || step == kLowestStep || 2 * int(keypoints.size()) >= features_)
                return;
        }
    }

    int descriptorSize() const override { return 32; }
    int descriptorType() const override { return CV_8U; }
    int defaultNorm() const override { return cv::NORM_HAMMING; }
    cv::String getDefaultName() const override { return "Feature2D.ContrastAdaptiveORB"; }

private:
    int features_;
};

} // namespace

cv::Ptr<cv::Feature2D> CreateContrastAdaptiveOrb(int features) {
    return cv::makePtr<ContrastAdaptiveOrb>(features);
}
