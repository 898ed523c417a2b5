// The band-limited phase correlation against shifts made by resampling a real picture (the Hubble
// deep field from scikit-image, sharp stars on a dark sky): it reads a fractional shift to a few
// hundredths of a pixel where OpenCV's own phase correlation is pulled toward whole pixels.

#include "sdk/pixwork/band_limited_phase_correlation.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <optional>

namespace {

// A 256 x 256 grey crop of the picture whose top-left corner lies at `at`, resampled (Lanczos).
cv::Mat Crop(const cv::Mat& picture, cv::Point2d at) {
    cv::Mat crop, out;
    cv::warpAffine(picture, crop, cv::Matx23d(1, 0, at.x, 0, 1, at.y), cv::Size(256, 256),
                   cv::INTER_LANCZOS4 | cv::WARP_INVERSE_MAP);
    crop.convertTo(out, CV_32F);
    return out;
}

} // namespace

TEST(BandLimitedPhaseShift, ReadsFractionalShiftsOfAStarField) {
    const cv::Mat picture =
        cv::imread("/usr/lib/python3/dist-packages/skimage/data/hubble_deep_field.jpg", cv::IMREAD_GRAYSCALE);
    if (picture.empty())
        GTEST_SKIP() << "scikit-image's pictures are not installed (python3-skimage)";
    cv::Mat window;
    cv::createHanningWindow(window, cv::Size(256, 256), CV_32F);
    double worstOpenCv = 0;
    for (const cv::Point2d move : {cv::Point2d(0, 0), cv::Point2d(0.5, 0.25), cv::Point2d(0.4, -0.7),
                                   cv::Point2d(2.3, 1.9), cv::Point2d(-3.6, 0.5)})
        for (const cv::Point2d at : {cv::Point2d(100, 150), cv::Point2d(391, 333), cv::Point2d(585, 455)}) {
            const cv::Mat a = Crop(picture, at), b = Crop(picture, at + move);
            // b shows the scene moved by -move.
            const std::optional<cv::Point2d> shift = BandLimitedPhaseShift(a, b, window);
            ASSERT_TRUE(shift);
            EXPECT_LT(cv::norm(*shift + move), 0.05) << "moved " << move << " at " << at;
            worstOpenCv = std::max(worstOpenCv, cv::norm(cv::phaseCorrelate(a, b, window) + move));
        }
    EXPECT_GT(worstOpenCv, 0.2) << "the pull toward whole pixels this corrects";
}
