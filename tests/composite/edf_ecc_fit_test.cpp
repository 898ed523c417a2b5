#include "composite/edf_affine_lift.h"
#include "composite/edf_ecc_fit.h"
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

struct EccPair {
    cv::Size size;
    cv::Mat reference, moving;
    cv::Matx23f start;
};

EccPair PairOf(const EccCase& c) {
    EccPair p;
    p.size = cv::Size(c.width, c.width * 3 / 4);
    p.reference = PhotoGrey(p.size);
    const cv::Matx23d truth = edftest::SimilarityMap(p.size, c.scale, c.degrees, c.dx, c.dy);
    cv::warpAffine(p.reference, p.moving, cv::Mat(truth), p.size, cv::INTER_CUBIC, cv::BORDER_REFLECT);
    if (c.blur > 0)
        cv::GaussianBlur(p.moving, p.moving, cv::Size(0, 0), c.blur);
    p.start = cv::Matx23f(1, 0, 0, 0, 1, 0);
    if (c.fromTruth)
        p.start = cv::Matx23f(edftest::SimilarityMap(p.size, c.scale, 0.0, c.dx + 0.4, c.dy - 0.3));
    return p;
}

// How far a change of the map's parameters (in the library's order: a00, a10, a01, a11, a02, a12
// for an affine map, a02, a12 for a shift) moves a corner of the picture, at most.
template <int N> double CornerMoveOf(const cv::Vec<double, N>& d, cv::Size size) {
    cv::Matx23d m = cv::Matx23d::zeros();
    if constexpr (N == 6)
        m = cv::Matx23d(d[0], d[2], d[4], d[1], d[3], d[5]);
    else
        m = cv::Matx23d(0, 0, d[0], 0, 0, d[1]);
    return EdfLargestCornerMove(m, cv::Matx23d::zeros(), size);
}

// The largest corner move of a parameter change bounded part by part: each corner's x and y
// moves, sum_i |c_i| bound_i, with c the corner's row of the change's effect.
template <int N>
double CornerMoveOfBounds(const cv::Matx<double, N, N>& rows, const cv::Vec<double, N>& bound,
                          cv::Size size) {
    double largest = 0;
    for (const cv::Point2d c :
         {cv::Point2d(0, 0), cv::Point2d(size.width - 1, 0), cv::Point2d(0, size.height - 1),
          cv::Point2d(size.width - 1, size.height - 1)}) {
        cv::Vec<double, N> cx, cy;
        if constexpr (N == 6) {
            cx = cv::Vec<double, N>(c.x, 0, c.y, 0, 1, 0);
            cy = cv::Vec<double, N>(0, c.x, 0, c.y, 0, 1);
        } else {
            cx = cv::Vec<double, N>(1, 0);
            cy = cv::Vec<double, N>(0, 1);
        }
        const cv::Vec<double, N> wx = rows.t() * cx, wy = rows.t() * cy;
        double mx = 0, my = 0;
        for (int i = 0; i < N; ++i) {
            mx += std::fabs(wx[i]) * bound[i];
            my += std::fabs(wy[i]) * bound[i];
        }
        largest = std::max(largest, std::hypot(mx, my));
    }
    return largest;
}

// The most one iteration's step from `map` can differ between two ways of summing it in floats,
// in corner moves. The step solves H d = J'(lambda t - v): J the warped picture's Jacobian by the
// map's parameters, H = J'J, t and v the zero-mean reference and warped picture over the covered
// pixels, lambda the illumination factor, which makes d = lambda a - b with a and b the fits of t
// and v by J. Made here in doubles from the library's own warped pictures (a first-order analysis:
// each bound is a rounding bound times what it multiplies):
//  - lambda comes from the correlation, a float dot product over the picture, within `gamma`: its
//    error reaches d as gamma times lambda a (several pixels at the corners where d is
//    hundredths: the step is a small difference of large parts);
//  - the residual lambda t - v is made a pixel at a time in floats (2u each) and projected by
//    float row sums (`rowGamma`), each stored as a float;
//  - H, summed alike and factored in floats (a few roundings more on six unknowns), is off by
//    that times |J|'|J|, which reaches d as H^-1 dH d.
// `step`: the library's step in parameters.
template <int N>
double StepRounding(const cv::Mat& reference, const cv::Mat& moving, const cv::Matx23f& map,
                    const cv::Vec<double, N>& step, double gamma) {
    cv::Mat t, v;
    cv::GaussianBlur(reference, t, cv::Size(3, 3), 0, 0);
    cv::GaussianBlur(moving, v, cv::Size(3, 3), 0, 0);
    cv::Mat gx, gy;
    const cv::Matx13f dx(-0.5f, 0.0f, 0.5f);
    cv::filter2D(v, gx, -1, dx);
    cv::filter2D(v, gy, -1, dx.t());
    const cv::Mat warp(map);
    const int flags = cv::INTER_LINEAR | cv::WARP_INVERSE_MAP;
    cv::Mat wv, wgx, wgy, covered;
    cv::warpAffine(v, wv, warp, t.size(), flags);
    cv::warpAffine(gx, wgx, warp, t.size(), flags);
    cv::warpAffine(gy, wgy, warp, t.size(), flags);
    cv::warpAffine(cv::Mat(t.size(), CV_8U, cv::Scalar(1)), covered, warp, t.size(),
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    double n = 0, meanT = 0, meanV = 0;
    for (int y = 0; y < t.rows; ++y)
        for (int x = 0; x < t.cols; ++x)
            if (covered.at<std::uint8_t>(y, x)) {
                n += 1;
                meanT += t.at<float>(y, x);
                meanV += wv.at<float>(y, x);
            }
    meanT /= n;
    meanV /= n;
    const auto jacobian = [&](int x, int y) {
        const double a = wgx.at<float>(y, x), b = wgy.at<float>(y, x);
        if constexpr (N == 6)
            return cv::Vec<double, N>(a * x, b * x, a * y, b * y, a, b);
        else
            return cv::Vec<double, N>(a, b);
    };
    const auto absolute = [](cv::Vec<double, N> w) {
        for (int i = 0; i < N; ++i)
            w[i] = std::fabs(w[i]);
        return w;
    };
    const auto centred = [&](int x, int y, double& ti, double& vi) {
        const bool in = covered.at<std::uint8_t>(y, x) != 0;
        ti = in ? t.at<float>(y, x) - meanT : 0.0;
        vi = in ? wv.at<float>(y, x) - meanV : 0.0;
    };
    cv::Matx<double, N, N> h = cv::Matx<double, N, N>::zeros(), hAbsolute = h;
    cv::Vec<double, N> jt, jv;
    double vv = 0, tv = 0;
    for (int y = 0; y < t.rows; ++y)
        for (int x = 0; x < t.cols; ++x) {
            const cv::Vec<double, N> j = jacobian(x, y), ja = absolute(j);
            h += j * j.t();
            hAbsolute += ja * ja.t();
            double ti = 0, vi = 0;
            centred(x, y, ti, vi);
            jt += j * ti;
            jv += j * vi;
            vv += vi * vi;
            tv += ti * vi;
        }
    const cv::Matx<double, N, N> inverse = h.inv(cv::DECOMP_SVD);
    const cv::Vec<double, N> a = inverse * jt, b = inverse * jv;
    const double lambda = (vv - jv.dot(b)) / (tv - jt.dot(b));
    cv::Vec<double, N> residualProjection, residualRounding;
    for (int y = 0; y < t.rows; ++y)
        for (int x = 0; x < t.cols; ++x) {
            double ti = 0, vi = 0;
            centred(x, y, ti, vi);
            const cv::Vec<double, N> ja = absolute(jacobian(x, y));
            residualProjection += ja * std::fabs(lambda * ti - vi);
            residualRounding += ja * (std::fabs(lambda * ti) + std::fabs(vi));
        }
    const double u = testsupport::kFloatUnitRoundoff;
    const double rowGamma = testsupport::OpenCvFloatDotGamma(reference.cols) + u;
    const double hessianGamma = rowGamma + testsupport::FloatGamma(3 * N);
    const cv::Vec<double, N> rightSide = rowGamma * residualProjection + 2 * u * residualRounding +
                                         hessianGamma * (hAbsolute * absolute(step));
    return gamma * CornerMoveOf<N>(lambda * a, reference.size()) +
           CornerMoveOfBounds<N>(inverse, rightSide, reference.size());
}

template <int N> cv::Vec<double, N> ParametersOf(const cv::Matx23f& change) {
    if constexpr (N == 6)
        return cv::Vec<double, N>(change(0, 0), change(1, 0), change(0, 1), change(1, 1), change(0, 2),
                                  change(1, 2));
    else
        return cv::Vec<double, N>(change(0, 2), change(1, 2));
}

} // namespace

class EdfEccFitAgainstOpenCv : public ::testing::TestWithParam<EccCase> {};

// Our iteration keeps the library's arithmetic: one iteration from the same map moves it where
// the library's does, all along the library's path, with the same coefficient there. The two sum
// the same terms in another order and precision: the library's in float dot products (of rows for
// the Jacobian's sums, of the whole picture for the correlation, runs of up to 2048 terms a lane
// whose order follows the processor's vector width), stored as floats, its Hessian factored in
// floats; ours in doubles from short float runs along rows, far closer. The step's bound is the
// library's rounding (StepRounding) and the float map's last place at the corners. The coefficient
// is the library's float dot over the zero-mean pictures, within gamma (the products' magnitudes
// sum to at most the norms' product), ours within the same.
TEST_P(EdfEccFitAgainstOpenCv, OneIterationMovesTheMapAsTheLibrarysDoes) {
    const EccCase c = GetParam();
    const EccPair p = PairOf(c);
    ASSERT_FALSE(p.reference.empty());
    const EdfEccPair ours(p.reference, p.moving);
    const double gamma = testsupport::OpenCvFloatDotGamma(p.size.area());
    const double mapLastPlace = testsupport::kFloatUnitRoundoff *
                                (p.size.width + p.size.height + std::hypot(p.size.width, p.size.height));
    cv::Matx23f map = p.start;
    double lastRho = -1;
    for (int k = 1; k <= c.iterations; ++k) {
        SCOPED_TRACE(testing::Message() << "iteration " << k);
        const EdfEccOptions one{c.motion, 1, 1e-4};
        cv::Matx23f library = map, mine = map;
        const std::optional<double> libraryRho = LibraryFit(p.reference, p.moving, library, one);
        const std::optional<double> ourRho = ours.Fit(mine, one);
        ASSERT_TRUE(libraryRho.has_value());
        ASSERT_TRUE(ourRho.has_value());
        EXPECT_NEAR(*ourRho, *libraryRho, 2 * gamma);
        const double rounding =
            c.motion == EdfEccMotion::Affine
                ? StepRounding<6>(p.reference, p.moving, map, ParametersOf<6>(library - map), gamma)
                : StepRounding<2>(p.reference, p.moving, map, ParametersOf<2>(library - map), gamma);
        EXPECT_LE(EdfLargestCornerMove(cv::Matx23d(mine), cv::Matx23d(library), p.size),
                  rounding + 2 * mapLastPlace)
            << "step " << EdfLargestCornerMove(cv::Matx23d(library), cv::Matx23d(map), p.size);
        if (std::fabs(*libraryRho - lastRho) < one.epsilon)
            break; // where the library's fit stops
        lastRho = *libraryRho;
        map = library;
    }
}

// The whole fit from the same start reaches the library's map and coefficient. Both sample the
// moving picture at coordinates rounded to 1/32 pixel (the library's warp grid), so near the
// optimum the coefficient is a step function of the map: once settled, the iteration wanders
// among maps a fraction of a cell apart (steps of 0.001 to 0.03 pixel in these cases, the
// coefficient changing by 1e-5 to 1e-4, about the tolerance). A difference in the sums' last
// places (above) moves some sample across a grid line and the two walks part from there; where each
// is when the coefficient first changes less than the tolerance is chance, but both are within the
// cell around the optimum: the maps at most a cell apart, and the coefficients, which may stop an
// iteration apart, within the tolerance and the rounding of both coefficients (as above).
TEST_P(EdfEccFitAgainstOpenCv, ReachesTheLibrarysMapAndCoefficient) {
    const EccCase c = GetParam();
    const EccPair p = PairOf(c);
    ASSERT_FALSE(p.reference.empty());
    const EdfEccOptions options{c.motion, c.iterations, 1e-4};

    cv::Matx23f library = p.start;
    const std::optional<double> libraryRho = LibraryFit(p.reference, p.moving, library, options);
    cv::Matx23f ours = p.start;
    const std::optional<double> ourRho = EdfEccPair(p.reference, p.moving).Fit(ours, options);

    ASSERT_TRUE(libraryRho.has_value());
    ASSERT_TRUE(ourRho.has_value());
    const double gamma = testsupport::OpenCvFloatDotGamma(p.size.area());
    EXPECT_NEAR(*ourRho, *libraryRho, options.epsilon + 2 * gamma);
    constexpr double kWarpGridCell = 1.0 / 32;
    EXPECT_LT(EdfLargestCornerMove(cv::Matx23d(ours), cv::Matx23d(library), p.size), kWarpGridCell);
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
