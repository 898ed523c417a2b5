#include "composite/edf_affine_lift.h"
#include "composite/edf_ecc_fit.h"
#include "edf_scenes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// A real photograph's grey, smoothed as the registration compares frames, at a fit level's size.
cv::Mat PhotoGrey(cv::Size size) {
    const cv::Mat photo = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string());
    cv::Mat grey;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, grey, size, 0, 0, cv::INTER_AREA);
    grey.convertTo(grey, CV_32F);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), 2.0);
    return grey;
}

// OpenCV's own fit from the same start: the map and coefficient, nothing where it gave up.
std::optional<double> LibraryFit(const cv::Mat& reference, const cv::Mat& moving, cv::Matx23f& map,
                                 const EdfEccOptions& options) {
    cv::Mat warp(map);
    try {
        const double rho = cv::findTransformECC(
            reference, moving, warp,
            options.motion == EdfEccMotion::Affine ? cv::MOTION_AFFINE : cv::MOTION_TRANSLATION,
            cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, options.iterations,
                             options.epsilon),
            cv::noArray(), 3);
        map = cv::Matx23f(warp);
        return rho;
    } catch (const cv::Exception&) {
        return std::nullopt;
    }
}

struct EccCase {
    int width;
    double scale, degrees, dx, dy; // the moving frame's map
    double blur;                   // of the moving frame, as one focused elsewhere
    EdfEccMotion motion;
    int iterations;
    bool fromTruth; // started next to the answer rather than from no move
};

} // namespace

class EdfEccFitAgainstOpenCv : public ::testing::TestWithParam<EccCase> {};

// Our iteration keeps the library's arithmetic: from the same start it reaches the same map (to a
// thousandth of a pixel at every corner: only the order of the sums differs) and coefficient (to
// the stopping tolerance: the two may stop an iteration apart).
TEST_P(EdfEccFitAgainstOpenCv, ReachesTheLibrarysMapAndCoefficient) {
    const EccCase c = GetParam();
    const cv::Size size(c.width, c.width * 3 / 4);
    const cv::Mat reference = PhotoGrey(size);
    ASSERT_FALSE(reference.empty());
    const cv::Matx23d truth = edftest::SimilarityMap(size, c.scale, c.degrees, c.dx, c.dy);
    cv::Mat moving;
    cv::warpAffine(reference, moving, cv::Mat(truth), size, cv::INTER_CUBIC, cv::BORDER_REFLECT);
    if (c.blur > 0)
        cv::GaussianBlur(moving, moving, cv::Size(0, 0), c.blur);
    cv::Matx23f start(1, 0, 0, 0, 1, 0);
    if (c.fromTruth)
        start = cv::Matx23f(edftest::SimilarityMap(size, c.scale, 0.0, c.dx + 0.4, c.dy - 0.3));
    const EdfEccOptions options{c.motion, c.iterations, 1e-4};

    cv::Matx23f library = start;
    const std::optional<double> libraryRho = LibraryFit(reference, moving, library, options);
    cv::Matx23f ours = start;
    const std::optional<double> ourRho = EdfEccPair(reference, moving).Fit(ours, options);

    ASSERT_TRUE(libraryRho.has_value());
    ASSERT_TRUE(ourRho.has_value());
    EXPECT_NEAR(*ourRho, *libraryRho, options.epsilon);
    EXPECT_LT(EdfLargestCornerMove(cv::Matx23d(ours), cv::Matx23d(library), size), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, EdfEccFitAgainstOpenCv,
    ::testing::Values(EccCase{128, 1.0, 0.0, 2.3, -1.7, 0.0, EdfEccMotion::Affine, 60, false},
                      EccCase{128, 1.03, 0.0, -3.4, 0.6, 1.0, EdfEccMotion::Affine, 60, false},
                      EccCase{128, 0.98, 1.5, 1.2, 2.8, 0.0, EdfEccMotion::Affine, 5, false},
                      EccCase{256, 1.01, 0.0, -0.7, 1.9, 1.5, EdfEccMotion::Affine, 40, true},
                      EccCase{256, 1.0, 0.0, 4.6, -2.2, 0.0, EdfEccMotion::Shift, 20, false},
                      EccCase{256, 0.99, 0.5, 1.1, 0.4, 0.8, EdfEccMotion::Shift, 20, true}));

// Where the library gives up (a picture against its own negative correlates negatively, and a
// step would only lower the correlation), so does ours; a flat picture has no coefficient.
TEST(EdfEccFit, GivesUpWhereTheLibraryDoes) {
    const cv::Size size(128, 96);
    const cv::Mat reference = PhotoGrey(size);
    ASSERT_FALSE(reference.empty());
    const cv::Mat negative = 255.0 - reference;
    const cv::Mat flat(size, CV_32F, cv::Scalar(90));
    for (const cv::Mat* moving : {&negative, &flat}) {
        cv::Matx23f library(1, 0, 0, 0, 1, 0), ours = library;
        const EdfEccOptions options{EdfEccMotion::Affine, 30, 1e-4};
        EXPECT_FALSE(LibraryFit(reference, *moving, library, options).has_value());
        EXPECT_FALSE(EdfEccPair(reference, *moving).Fit(ours, options).has_value());
    }
}

// Frames apart by more than a picture have no pixel in common: no coefficient, not a crash.
TEST(EdfEccFit, NoCommonPixelsIsNoFit) {
    const cv::Size size(128, 96);
    const cv::Mat reference = PhotoGrey(size);
    cv::Matx23f map(1, 0, 500, 0, 1, -400);
    EXPECT_FALSE(EdfEccPair(reference, reference).Fit(map, {EdfEccMotion::Affine, 10, 1e-4}).has_value());
}
