#include "composite/edf_affine_lift.h"
#include "composite/edf_correlation_fit.h"
#include "edf_scenes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The grey of a real photograph at the size the registration compares frames (512 x 384, float).
cv::Mat PhotoGrey() {
    const cv::Mat photo = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string());
    cv::Mat grey;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, grey, cv::Size(512, 384), 0, 0, cv::INTER_AREA);
    grey.convertTo(grey, CV_32F);
    return grey;
}

struct FitCase {
    double scale, degrees, dx, dy;
    double blur; // of the moving frame, as a frame focused elsewhere
};

} // namespace

class EdfCorrelationFitPrecision : public ::testing::TestWithParam<FitCase> {};

// The moving frame is the photograph resampled by OpenCV under a known map; the fit, started from
// no move, must find that map within a tenth of a pixel at every corner (a map that close to a
// whole-pixel shift is taken as that shift).
TEST_P(EdfCorrelationFitPrecision, FindsAKnownMapWithinATenthOfAPixel) {
    const FitCase c = GetParam();
    const cv::Mat reference = PhotoGrey();
    ASSERT_FALSE(reference.empty());
    const cv::Matx23d truth = edftest::SimilarityMap(reference.size(), c.scale, c.degrees, c.dx, c.dy);
    cv::Mat moving;
    // moving(truth x) = reference(x): resampled through the inverse map.
    cv::warpAffine(reference, moving, cv::Mat(truth), reference.size(), cv::INTER_CUBIC, cv::BORDER_REFLECT);
    if (c.blur > 0)
        cv::GaussianBlur(moving, moving, cv::Size(0, 0), c.blur);
    const EdfCorrelationFit fit =
        EdfFitByCorrelation(reference, moving, {cv::Matx23d(1, 0, 0, 0, 1, 0)}, c.degrees != 0);
    EXPECT_GT(fit.coefficient, 0.95);
    EXPECT_LT(EdfLargestCornerMove(fit.map, truth, reference.size()), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Maps, EdfCorrelationFitPrecision,
                         ::testing::Values(FitCase{1.0, 0.0, 2.3, -1.7, 0.0},
                                           FitCase{1.02, 0.0, -3.4, 0.6, 0.0},
                                           FitCase{0.985, 0.0, 1.2, 2.8, 1.5},
                                           FitCase{1.01, 0.8, -0.7, 1.9, 0.0}));
