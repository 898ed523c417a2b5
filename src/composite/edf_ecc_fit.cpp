#include "composite/edf_ecc_fit.h"

#include "composite/edf_covered_correlation.h"
#include "composite/edf_lane_sums.h"
#include "composite/edf_small_linear_solve.h"
#include "composite/edf_warp_eight.h"
#include "composite/edf_warp_grid.h"
#include "composite/edf_zero_border_taps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

cv::Mat SmoothedFloat(const cv::Mat& picture) {
    cv::Mat out;
    picture.convertTo(out, CV_32F);
    cv::GaussianBlur(out, out, cv::Size(3, 3), 0, 0);
    return out;
}

// The moving picture and its gradients, sampled alike.
struct MovingPlanes {
    EdfFloatPlane image, gradientX, gradientY;
};

// One iteration's sums over the reference pixels. J is the warped picture's Jacobian by the map's
// parameters, v the warped picture, t the reference, m the mask of covered pixels. The library
// takes the Jacobian's products and the projections of the (zero-mean) warped picture over every
// pixel and the means, norms and zero-mean reference over the covered ones; the zero-mean sums are
// made from these plain ones afterwards.
template <int N> struct IterationSums {
    double hessian[N][N] = {};        // sum of J J'
    double jacobianImage[N] = {};     // sum of J v
    double jacobianCovered[N] = {};   // sum of m J
    double jacobianReference[N] = {}; // sum of m J t
    EdfCorrelationMoments covered;    // of the reference and the warped picture over the covered pixels
};

// The sums along one row, with the gradients gx = a, gy = b and the column x: the Jacobian's
// entries are a and b times x, y or one, so every product of two of them is a row sum below times
// a power of the row's y.
// clang-format off
enum RowSum {
    kAA, kAB, kBB,            // a a, a b, b b
    kAAX, kABX, kBBX,         // times x
    kAAXX, kABXX, kBBXX,      // times x x
    kAV, kBV, kAVX, kBVX,     // a v, b v, times x
    kMA, kMB, kMAX, kMBX,     // m a, m b, times x
    kMAT, kMBT, kMATX, kMBTX, // m a t, m b t, times x
    kM, kMV, kMVV, kMT, kMTT, kMTV,
    kRowSums
};
// clang-format on

void SumRow(const float* v, const float* a, const float* b, const float* m, const float* t, int width,
            double (&out)[kRowSums]) {
    const auto add = [&](float(&lanes)[kRowSums][kEdfLanes], int lane, int x) {
        const float X = float(x), ai = a[x], bi = b[x], vi = v[x], mi = m[x], ti = t[x];
        const float aa = ai * ai, ab = ai * bi, bb = bi * bi, av = ai * vi, bv = bi * vi;
        const float ma = mi * ai, mb = mi * bi, mat = ma * ti, mbt = mb * ti, mv = mi * vi, mt = mi * ti;
        lanes[kAA][lane] += aa;
        lanes[kAB][lane] += ab;
        lanes[kBB][lane] += bb;
        lanes[kAAX][lane] += aa * X;
        lanes[kABX][lane] += ab * X;
        lanes[kBBX][lane] += bb * X;
        lanes[kAAXX][lane] += aa * X * X;
        lanes[kABXX][lane] += ab * X * X;
        lanes[kBBXX][lane] += bb * X * X;
        lanes[kAV][lane] += av;
        lanes[kBV][lane] += bv;
        lanes[kAVX][lane] += av * X;
        lanes[kBVX][lane] += bv * X;
        lanes[kMA][lane] += ma;
        lanes[kMB][lane] += mb;
        lanes[kMAX][lane] += ma * X;
        lanes[kMBX][lane] += mb * X;
        lanes[kMAT][lane] += mat;
        lanes[kMBT][lane] += mbt;
        lanes[kMATX][lane] += mat * X;
        lanes[kMBTX][lane] += mbt * X;
        lanes[kM][lane] += mi;
        lanes[kMV][lane] += mv;
        lanes[kMVV][lane] += mv * vi;
        lanes[kMT][lane] += mt;
        lanes[kMTT][lane] += mt * ti;
        lanes[kMTV][lane] += mt * vi;
    };
    EdfLaneSums<kRowSums>(width, add, out);
}

// A row's sums into the iteration's, the Jacobian's entries in the library's order: for the affine
// map d/d(a00, a10, a01, a11, a02, a12) = (a x, b x, a y, b y, a, b), for a shift (a, b).
template <int N> void AddRow(const double (&r)[kRowSums], double y, IterationSums<N>& s) {
    if constexpr (N == 6) {
        const double yy = y * y;
        const double h[6][6] = {
            {r[kAAXX], r[kABXX], y * r[kAAX], y * r[kABX], r[kAAX], r[kABX]},
            {0, r[kBBXX], y * r[kABX], y * r[kBBX], r[kABX], r[kBBX]},
            {0, 0, yy * r[kAA], yy * r[kAB], y * r[kAA], y * r[kAB]},
            {0, 0, 0, yy * r[kBB], y * r[kAB], y * r[kBB]},
            {0, 0, 0, 0, r[kAA], r[kAB]},
            {0, 0, 0, 0, 0, r[kBB]},
        };
        for (int i = 0; i < 6; ++i)
            for (int j = i; j < 6; ++j)
                s.hessian[i][j] += h[i][j];
        const auto project = [&](double(&into)[N], int a, int b, int ax, int bx) {
            const double row[6] = {r[ax], r[bx], y * r[a], y * r[b], r[a], r[b]};
            for (int i = 0; i < 6; ++i)
                into[i] += row[i];
        };
        project(s.jacobianImage, kAV, kBV, kAVX, kBVX);
        project(s.jacobianCovered, kMA, kMB, kMAX, kMBX);
        project(s.jacobianReference, kMAT, kMBT, kMATX, kMBTX);
    } else {
        s.hessian[0][0] += r[kAA];
        s.hessian[0][1] += r[kAB];
        s.hessian[1][1] += r[kBB];
        s.jacobianImage[0] += r[kAV];
        s.jacobianImage[1] += r[kBV];
        s.jacobianCovered[0] += r[kMA];
        s.jacobianCovered[1] += r[kMB];
        s.jacobianReference[0] += r[kMAT];
        s.jacobianReference[1] += r[kMBT];
    }
    s.covered += EdfCorrelationMoments{r[kM], r[kMT], r[kMTT], r[kMV], r[kMVV], r[kMTV]};
}

// The moving picture, its gradients and the mask along one reference row.
struct WarpedRow {
    std::vector<float> image, gradientX, gradientY, covered;

    explicit WarpedRow(int width)
        : image(std::size_t(width)), gradientX(std::size_t(width)), gradientY(std::size_t(width)),
          covered(std::size_t(width)) {}
};

void WarpPixels(const MovingPlanes& moving, const EdfGridSteps& steps, EdfGridRowStart start,
                EdfGridRowStart nearest, std::size_t from, std::size_t end, WarpedRow& row) {
    const int width = moving.image.width, height = moving.image.height;
    for (std::size_t x = from; x < end; ++x) {
        const int stepX = steps.x[x], stepY = steps.y[x];
        const EdfZeroBorderTaps taps(start.x + stepX, start.y + stepY, width, height);
        row.image[x] = taps.Of(moving.image);
        row.gradientX[x] = taps.Of(moving.gradientX);
        row.gradientY[x] = taps.Of(moving.gradientY);
        row.covered[x] = EdfCoveredByNearest(nearest.x + stepX, nearest.y + stepY, width, height) ? 1.f : 0.f;
    }
}

// Eight pixels at once where their sources lie near each other inside the picture (and so are
// covered); false where they do not.
[[gnu::target("avx2")]] bool WarpEightNear(const MovingPlanes& moving, const EdfGridSteps& steps,
                                           EdfGridRowStart start, std::size_t x, WarpedRow& row) {
    EdfEightNear taps;
    if (!EdfFindEightNear(moving.image.width, moving.image.height, moving.image.stride, &steps.x[x],
                          &steps.y[x], start, taps))
        return false;
    _mm256_storeu_ps(&row.image[x], EdfBilinearEight(moving.image.pixels, moving.image.stride, taps));
    _mm256_storeu_ps(&row.gradientX[x],
                     EdfBilinearEight(moving.gradientX.pixels, moving.gradientX.stride, taps));
    _mm256_storeu_ps(&row.gradientY[x],
                     EdfBilinearEight(moving.gradientY.pixels, moving.gradientY.stride, taps));
    _mm256_storeu_ps(&row.covered[x], _mm256_set1_ps(1.f));
    return true;
}

void WarpRow(const MovingPlanes& moving, const EdfGridSteps& steps, EdfGridRowStart start,
             EdfGridRowStart nearest, WarpedRow& row) {
    const std::size_t width = row.image.size();
    const bool eightAtOnce = EdfHaveAvx2();
    for (std::size_t x = 0; x < width;) {
        const std::size_t end = std::min(x + 8, width);
        if (!(eightAtOnce && end - x == 8 && WarpEightNear(moving, steps, start, x, row)))
            WarpPixels(moving, steps, start, nearest, x, end, row);
        x = end;
    }
}

template <int N>
IterationSums<N> SumsUnder(const cv::Matx23f& map, const cv::Mat& reference, const MovingPlanes& moving) {
    IterationSums<N> sums;
    const cv::Matx23d m = map;
    const EdfGridSteps steps(m, reference.cols);
    WarpedRow row(reference.cols);
    for (int y = 0; y < reference.rows; ++y) {
        WarpRow(moving, steps, EdfGridStartOf(m, y, kEdfGridInterpolatedRounding),
                EdfGridStartOf(m, y, kEdfGridNearestRounding), row);
        double rowSums[kRowSums];
        SumRow(row.image.data(), row.gradientX.data(), row.gradientY.data(), row.covered.data(),
               reference.ptr<float>(y), reference.cols, rowSums);
        AddRow<N>(rowSums, y, sums);
    }
    return sums;
}

template <int N> double Dot(const double (&a)[N], const double (&b)[N]) {
    double sum = 0;
    for (int i = 0; i < N; ++i)
        sum += a[i] * b[i];
    return sum;
}

// H x = v with H the symmetric matrix from its upper triangle; zero where H is singular, as the
// library's inverse is then.
template <int N> void SolveWithHessian(const double (&hessian)[N][N], const double (&v)[N], double (&x)[N]) {
    double M[kEdfMaxUnknowns][kEdfMaxUnknowns] = {}, w[kEdfMaxUnknowns] = {}, solved[kEdfMaxUnknowns] = {};
    for (int a = 0; a < N; ++a) {
        for (int b = 0; b < N; ++b)
            M[a][b] = a <= b ? hessian[a][b] : hessian[b][a];
        w[a] = v[a];
    }
    if (!EdfSolveSmall(M, w, N, solved))
        std::fill(std::begin(solved), std::end(solved), 0.0);
    for (int a = 0; a < N; ++a)
        x[a] = solved[a];
}

template <int N> void Update(cv::Matx23f& map, const double (&step)[N]) {
    if constexpr (N == 2) {
        map(0, 2) += float(step[0]);
        map(1, 2) += float(step[1]);
    } else {
        map(0, 0) += float(step[0]);
        map(1, 0) += float(step[1]);
        map(0, 1) += float(step[2]);
        map(1, 1) += float(step[3]);
        map(0, 2) += float(step[4]);
        map(1, 2) += float(step[5]);
    }
}

// One Gauss-Newton step of the coefficient; its value before the step, nothing where it fails.
template <int N>
std::optional<double> Step(cv::Matx23f& map, const cv::Mat& reference, const MovingPlanes& moving) {
    const IterationSums<N> s = SumsUnder<N>(map, reference, moving);
    if (s.covered.count == 0)
        return std::nullopt;
    const EdfCorrelationMoments::Centred c = s.covered.Centre();
    const double mi = c.movingMean, mt = c.referenceMean, correlation = c.correlation;
    const double imageNorm = c.movingNorm;
    const double rho = c.Coefficient();
    if (std::isnan(rho))
        return std::nullopt;
    double imageProjection[N], referenceProjection[N];
    for (int a = 0; a < N; ++a) {
        imageProjection[a] = s.jacobianImage[a] - mi * s.jacobianCovered[a];
        referenceProjection[a] = s.jacobianReference[a] - mt * s.jacobianCovered[a];
    }
    double imageSolved[N], referenceSolved[N];
    SolveWithHessian<N>(s.hessian, imageProjection, imageSolved);
    SolveWithHessian<N>(s.hessian, referenceProjection, referenceSolved);
    const double lambdaNumerator = imageNorm * imageNorm - Dot<N>(imageProjection, imageSolved);
    const double lambdaDenominator = correlation - Dot<N>(referenceProjection, imageSolved);
    // A step would lower the correlation: the pictures are uncorrelated or do not overlap.
    if (!(lambdaDenominator > 0.0))
        return std::nullopt;
    const double lambda = lambdaNumerator / lambdaDenominator;
    // The step solves H d = J'(lambda t - v), that is lambda H^-1 J't - H^-1 J'v.
    double step[N];
    for (int a = 0; a < N; ++a)
        step[a] = lambda * referenceSolved[a] - imageSolved[a];
    Update<N>(map, step);
    return rho;
}

} // namespace

EdfEccPair::EdfEccPair(const cv::Mat& reference, const cv::Mat& moving)
    : reference_(SmoothedFloat(reference)), moving_(SmoothedFloat(moving)) {
    CV_Assert(reference.channels() == 1 && moving.channels() == 1 && !reference.empty() && !moving.empty());
    const cv::Matx13f dx(-0.5f, 0.0f, 0.5f);
    cv::filter2D(moving_, gradientX_, -1, dx);
    cv::filter2D(moving_, gradientY_, -1, dx.t());
}

std::optional<double> EdfEccPair::Fit(cv::Matx23f& map, const EdfEccOptions& options) const {
    const MovingPlanes moving{EdfFloatPlane(moving_), EdfFloatPlane(gradientX_), EdfFloatPlane(gradientY_)};
    double rho = -1, lastRho = -options.epsilon;
    for (int i = 1; i <= options.iterations && std::fabs(rho - lastRho) >= options.epsilon; ++i) {
        const std::optional<double> reached = options.motion == EdfEccMotion::Affine
                                                  ? Step<6>(map, reference_, moving)
                                                  : Step<2>(map, reference_, moving);
        if (!reached)
            return std::nullopt;
        lastRho = rho;
        rho = *reached;
    }
    return rho;
}
