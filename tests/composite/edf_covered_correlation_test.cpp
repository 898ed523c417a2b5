#include "composite/edf_covered_correlation.h"
#include "composite/edf_zero_border_taps.h"
#include "edf_scenes.h"
#include "support/float_sum_bounds.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// The library's way to the pictures it correlates: the moved picture and its mask as pictures, the
// mask eroded twice by a 3 x 3 square.
void LibraryMoved(const cv::Mat& moving, const cv::Matx23d& map, cv::Mat& moved, cv::Mat& covered) {
    const cv::Size size = moving.size();
    cv::warpAffine(moving, moved, cv::Mat(map), size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_CONSTANT);
    cv::warpAffine(cv::Mat(size, CV_8U, cv::Scalar(255)), covered, cv::Mat(map), size,
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    cv::erode(covered, covered, cv::Mat(), cv::Point(-1, -1), 2);
}

// computeECC's formula over the library's moved picture and mask, summed in doubles: the means
// over the covered pixels rounded to floats, as the library subtracts them, the differences exact.
// Beside it the most the float sums of ours and of computeECC can be off.
struct CoefficientInDoubles {
    double coefficient = 0;
    double oursRounding = 0;    // ours
    double libraryRounding = 0; // computeECC: its float dot product
};

// `oursGamma`: the relative bound of the rounding in our plain sums.
CoefficientInDoubles InDoubles(const cv::Mat& reference, const cv::Mat& moved, const cv::Mat& covered,
                               double oursGamma) {
    double n = 0, sumT = 0, sumV = 0;
    for (int y = 0; y < reference.rows; ++y)
        for (int x = 0; x < reference.cols; ++x)
            if (covered.at<std::uint8_t>(y, x)) {
                n += 1;
                sumT += reference.at<float>(y, x);
                sumV += moved.at<float>(y, x);
            }
    const float meanT = float(sumT / n), meanV = float(sumV / n);
    double tt = 0, vv = 0, tv = 0, absTv = 0, rawTt = 0, rawVv = 0, rawTv = 0;
    for (int y = 0; y < reference.rows; ++y)
        for (int x = 0; x < reference.cols; ++x)
            if (covered.at<std::uint8_t>(y, x)) {
                const float t = reference.at<float>(y, x), v = moved.at<float>(y, x);
                const double dt = double(t) - meanT, dv = double(v) - meanV;
                tt += dt * dt;
                vv += dv * dv;
                tv += dt * dv;
                absTv += std::fabs(dt * dv);
                rawTt += double(t) * t;
                rawVv += double(v) * v;
                rawTv += double(t) * v;
            }
    const double normT = std::sqrt(tt), normV = std::sqrt(vv), rho = tv / (normT * normV);
    CoefficientInDoubles r;
    r.coefficient = rho;
    // Ours sums t, v, tt, vv, tv plainly and centres them after: the centred sum tv - n mt mv is off
    // by gamma times tv + 2 n mt mv (the plain sums' errors and the means' through them), likewise
    // tt and vv; to first order the coefficient by the error of tv over the norms plus rho / 2 times
    // the relative errors of tt and vv.
    const double mt = sumT / n, mv = sumV / n;
    r.oursRounding =
        oursGamma * ((rawTv + 2 * n * mt * mv) / (normT * normV) +
                     std::fabs(rho) / 2 * ((rawTt + 2 * n * mt * mt) / tt + (rawVv + 2 * n * mv * mv) / vv));
    // computeECC: the zero-mean products in its dot product's float runs, after subtracting the
    // means in floats (a rounding each); its means and deviations are summed in doubles.
    r.libraryRounding =
        (testsupport::OpenCvFloatDotGamma(int(reference.total())) + 2 * testsupport::kFloatUnitRoundoff) *
        absTv / (normT * normV);
    return r;
}

} // namespace

class EdfCoveredCorrelationAgainstOpenCv : public ::testing::TestWithParam<CoveredCase> {};

// The library's way: the moved picture and its mask as pictures, the mask eroded twice by a 3 x 3
// square, then computeECC. Ours must cover the same pixels and give the same coefficient, for maps
// that leave the picture inside and that move it partly off: the library's formula over its own
// pictures summed in doubles, to within the rounding of our float sums (about 1e-5 here), and
// computeECC itself to within that and its own float sums' (whose order follows the processor's
// vector width).
TEST_P(EdfCoveredCorrelationAgainstOpenCv, CoversTheSamePixelsAndGivesTheSameCoefficient) {
    const CoveredCase c = GetParam();
    const cv::Size size(160, 120);
    const cv::Mat reference = PhotoGrey(size, 2.0);
    ASSERT_FALSE(reference.empty());
    const cv::Mat moving = PhotoGrey(size, 3.0);
    const cv::Matx23d map = edftest::SimilarityMap(size, c.scale, c.degrees, c.dx, c.dy);

    cv::Mat moved, covered;
    LibraryMoved(moving, map, moved, covered);
    const double library = cv::computeECC(reference, moved, covered);

    // Ours sums along rows in eight float lanes, ceil(width / 8) terms a lane, a product each.
    const CoefficientInDoubles exact =
        InDoubles(reference, moved, covered, testsupport::FloatGamma(std::ceil(size.width / 8.0) + 1));

    const EdfCoveredCorrelation ours = EdfCorrelateCovered(reference, moving, map);
    EXPECT_EQ(ours.covered, std::size_t(cv::countNonZero(covered)));
    EXPECT_NEAR(ours.coefficient, exact.coefficient, exact.oursRounding);
    EXPECT_NEAR(ours.coefficient, library, exact.oursRounding + exact.libraryRounding);
}

INSTANTIATE_TEST_SUITE_P(Maps, EdfCoveredCorrelationAgainstOpenCv,
                         ::testing::Values(CoveredCase{1.0, 0.0, 0.0, 0.0}, CoveredCase{1.0, 0.0, 3.4, -2.6},
                                           CoveredCase{1.04, 0.0, -1.3, 0.7},
                                           CoveredCase{0.97, 2.0, 5.2, 4.1},
                                           CoveredCase{1.0, 0.0, -60.5, 30.25}));

// Whole grey levels moved by whole pixels: every sum of ours is then a whole number, below 2^24 in
// a float lane (at most 20 products of levels up to 255) and below 2^53 in all, so exact, and only
// doubles round: the centring's few operations, and the formula's sums here (a pixel's term at most
// n additions deep). Ours is then the library's formula to the doubles' last places, which the
// float rounding above hides: a variance over n - 1 pixels, say.
TEST(EdfCoveredCorrelation, ExactSumsGiveTheFormulasCoefficient) {
    const cv::Size size(160, 120);
    cv::Mat reference, moving;
    PhotoGrey(size, 2.0).convertTo(reference, CV_8U);
    PhotoGrey(size, 3.0).convertTo(moving, CV_8U);
    reference.convertTo(reference, CV_32F);
    moving.convertTo(moving, CV_32F);
    const cv::Matx23d map(1, 0, 3, 0, 1, -2);
    cv::Mat moved, covered;
    LibraryMoved(moving, map, moved, covered);
    const CoefficientInDoubles exact = InDoubles(reference, moved, covered, 0x1p-53 * size.area());
    const EdfCoveredCorrelation ours = EdfCorrelateCovered(reference, moving, map);
    EXPECT_EQ(ours.covered, std::size_t(cv::countNonZero(covered)));
    EXPECT_NEAR(ours.coefficient, exact.coefficient, exact.oursRounding);
}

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
