#include "composite/edf_correlation_fit.h"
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

// A similarity about the picture's centre: the moving frame's coordinates of reference pixels.
cv::Matx23d SimilarityMap(cv::Size size, double scale, double degrees, double dx, double dy) {
    const double cx = (size.width - 1) / 2.0, cy = (size.height - 1) / 2.0;
    const double t = degrees * std::numbers::pi / 180.0;
    const double a = scale * std::cos(t), b = scale * std::sin(t);
    return {a, -b, cx - a * cx + b * cy + dx, b, a, cy - b * cx - a * cy + dy};
}

double LargestCornerError(const cv::Matx23d& found, const cv::Matx23d& truth, cv::Size size) {
    double largest = 0;
    for (const cv::Point2d c :
         {cv::Point2d(0, 0), cv::Point2d(size.width - 1, 0), cv::Point2d(0, size.height - 1),
          cv::Point2d(size.width - 1, size.height - 1)}) {
        const cv::Matx23d d = found - truth;
        largest = std::max(largest, std::hypot(d(0, 0) * c.x + d(0, 1) * c.y + d(0, 2),
                                               d(1, 0) * c.x + d(1, 1) * c.y + d(1, 2)));
    }
    return largest;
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
    const cv::Matx23d truth = SimilarityMap(reference.size(), c.scale, c.degrees, c.dx, c.dy);
    cv::Mat moving;
    // moving(truth x) = reference(x): resampled through the inverse map.
    cv::warpAffine(reference, moving, cv::Mat(truth), reference.size(), cv::INTER_CUBIC, cv::BORDER_REFLECT);
    if (c.blur > 0)
        cv::GaussianBlur(moving, moving, cv::Size(0, 0), c.blur);
    const EdfCorrelationFit fit =
        EdfFitByCorrelation(reference, moving, {cv::Matx23d(1, 0, 0, 0, 1, 0)}, c.degrees != 0);
    EXPECT_GT(fit.coefficient, 0.95);
    EXPECT_LT(LargestCornerError(fit.map, truth, reference.size()), 0.1);
}

INSTANTIATE_TEST_SUITE_P(Maps, EdfCorrelationFitPrecision,
                         ::testing::Values(FitCase{1.0, 0.0, 2.3, -1.7, 0.0},
                                           FitCase{1.02, 0.0, -3.4, 0.6, 0.0},
                                           FitCase{0.985, 0.0, 1.2, 2.8, 1.5},
                                           FitCase{1.01, 0.8, -0.7, 1.9, 0.0}));
