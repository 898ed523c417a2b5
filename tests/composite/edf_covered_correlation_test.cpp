#include "composite/edf_covered_correlation.h"
#include "composite/edf_zero_border_taps.h"
#include "edf_scenes.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>

namespace {

cv::Mat PhotoGrey(cv::Size size, double blur) {
    const cv::Mat photo = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string());
    cv::Mat grey;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, grey, size, 0, 0, cv::INTER_AREA);
    grey.convertTo(grey, CV_32F);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), blur);
    return grey;
}

struct CoveredCase {
    double scale, degrees, dx, dy;
};

} // namespace

class EdfCoveredCorrelationAgainstOpenCv : public ::testing::TestWithParam<CoveredCase> {};

// The library's way: the moved picture and its mask as pictures, the mask eroded twice by a 3 x 3
// square, then computeECC. Ours must cover the same pixels and give the same coefficient, for maps
// that leave the picture inside and that move it partly off.
TEST_P(EdfCoveredCorrelationAgainstOpenCv, CoversTheSamePixelsAndGivesTheSameCoefficient) {
    const CoveredCase c = GetParam();
    const cv::Size size(160, 120);
    const cv::Mat reference = PhotoGrey(size, 2.0);
    ASSERT_FALSE(reference.empty());
    const cv::Mat moving = PhotoGrey(size, 3.0);
    const cv::Matx23d map = edftest::SimilarityMap(size, c.scale, c.degrees, c.dx, c.dy);

    cv::Mat moved, covered;
    cv::warpAffine(moving, moved, cv::Mat(map), size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT);
    cv::warpAffine(cv::Mat(size, CV_8U, cv::Scalar(255)), covered, cv::Mat(map), size,
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    cv::erode(covered, covered, cv::Mat(), cv::Point(-1, -1), 2);
    const double library = cv::computeECC(reference, moved, covered);

    const EdfCoveredCorrelation ours = EdfCorrelateCovered(reference, moving, map);
    EXPECT_EQ(ours.covered, std::size_t(cv::countNonZero(covered)));
    EXPECT_NEAR(ours.coefficient, library, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Maps, EdfCoveredCorrelationAgainstOpenCv,
                         ::testing::Values(CoveredCase{1.0, 0.0, 0.0, 0.0}, CoveredCase{1.0, 0.0, 3.4, -2.6},
                                           CoveredCase{1.04, 0.0, -1.3, 0.7},
                                           CoveredCase{0.97, 2.0, 5.2, 4.1},
                                           CoveredCase{1.0, 0.0, -60.5, 30.25}));

// A flat moving picture has no coefficient (the library divides by its zero deviation too).
TEST(EdfCoveredCorrelation, FlatPictureIsNotANumber) {
    const cv::Size size(64, 48);
    const cv::Mat reference = PhotoGrey(size, 1.0);
    const EdfCoveredCorrelation c =
        EdfCorrelateCovered(reference, cv::Mat(size, CV_32F, cv::Scalar(7)), cv::Matx23d(1, 0, 0, 0, 1, 0));
    EXPECT_EQ(c.covered, std::size_t(size.area()));
    EXPECT_TRUE(std::isnan(c.coefficient));
}

// The covered pixels marked a band of rows at a time are warpAffine's nearest-neighbour warp of a
// picture of ones, to the pixel: maps that move the frame partly off, scale and turn it.
TEST(EdfMarkCovered, BandsGiveTheLibrarysMask) {
    const cv::Size size(157, 119);
    for (const cv::Matx23d& map : {edftest::SimilarityMap(size, 1.0, 0.0, 3.5, -2.5),
                                   edftest::SimilarityMap(size, 1.03, 1.5, -7.25, 4.0),
                                   edftest::SimilarityMap(size, 0.96, -2.0, 0.5, 0.5)}) {
        cv::Mat library;
        cv::warpAffine(cv::Mat(size, CV_8U, cv::Scalar(1)), library, cv::Mat(map), size,
                       cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
        cv::Mat ours(size, CV_8U, cv::Scalar(7));
        for (int y0 = 0; y0 < size.height; y0 += 32)
            EdfMarkCovered(map, size, ours, y0, std::min(size.height, y0 + 32));
        EXPECT_EQ(cv::countNonZero(ours != library), 0);
    }
}
