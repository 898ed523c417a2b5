// The tone curve's spline: tables of the cases that show its faults, and tables of random control
// points against an independent evaluation of the same interpolating B-spline (OpenCV solving the
// full system, the curve sampled densely).
#include "processing/curve_spline.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <random>

namespace {

using Table = std::array<int, 256>;

Table tableOf(std::vector<CurvePoint> points) {
    Table t{};
    t.fill(-1);
    EXPECT_TRUE(CurveTableFromPoints(points, t));
    return t;
}

// The lowest and highest output level of the interpolating uniform cubic B-spline through the points
// over each input level's pixel (x within half a level), from the full (n + 2)-unknown system and a
// dense walk along the curve.
struct Band {
    double low = 1e9, high = -1e9;
};

std::vector<Band> referenceCurve(const std::vector<CurvePoint>& points) {
    const int n = int(points.size());
    cv::Mat A = cv::Mat::zeros(n + 2, n + 2, CV_64F), bx = cv::Mat::zeros(n + 2, 1, CV_64F);
    cv::Mat by = bx.clone();
    for (int j = 0; j < n; ++j) {
        A.at<double>(j, j) = 1, A.at<double>(j, j + 1) = 4, A.at<double>(j, j + 2) = 1;
        bx.at<double>(j) = 6 * points[std::size_t(j)].x, by.at<double>(j) = 6 * points[std::size_t(j)].y;
    }
    A.at<double>(n, 2) = 1, A.at<double>(n, 1) = -1;
    bx.at<double>(n) = points[1].x - points[0].x, by.at<double>(n) = points[1].y - points[0].y;
    A.at<double>(n + 1, n) = 1, A.at<double>(n + 1, n - 1) = -1;
    bx.at<double>(n + 1) = points[std::size_t(n - 1)].x - points[std::size_t(n - 2)].x;
    by.at<double>(n + 1) = points[std::size_t(n - 1)].y - points[std::size_t(n - 2)].y;
    cv::Mat px, py;
    EXPECT_TRUE(cv::solve(A, bx, px, cv::DECOMP_LU));
    EXPECT_TRUE(cv::solve(A, by, py, cv::DECOMP_LU));
    auto basis = [](double t, const cv::Mat& p, int k) {
        const double s = 1 - t;
        return (s * s * s * p.at<double>(k) + (3 * t * t * t - 6 * t * t + 4) * p.at<double>(k + 1) +
                (-3 * t * t * t + 3 * t * t + 3 * t + 1) * p.at<double>(k + 2) +
                t * t * t * p.at<double>(k + 3)) /
               6;
    };
    std::vector<Band> out(256);
    for (int k = 0; k + 3 < n + 2; ++k)
        for (int i = 0; i <= 20000; ++i) {
            const double t = i / 20000.0, x = basis(t, px, k), y = basis(t, py, k);
            const int column = int(std::floor(x + 0.5));
            if (column < 0 || column > 255)
                continue;
            Band& b = out[std::size_t(column)];
            b.low = std::min(b.low, y), b.high = std::max(b.high, y);
        }
    return out;
}

} // namespace

TEST(CurveSpline, TablesOfTheTellingCases) {
    const Table identity = tableOf({{0, 0}, {255, 255}});
    const Table inverse = tableOf({{0, 255}, {255, 0}});
    const Table collinear = tableOf({{0, 0}, {60, 60}, {130, 130}, {255, 255}});
    const Table repeated = tableOf({{0, 0}, {0, 0}, {255, 255}, {255, 255}});
    const Table single = tableOf({{100, 50}, {100, 50}});
    const Table ends = tableOf({{40, 30}, {200, 220}});
    for (int j = 0; j < 256; ++j) {
        ASSERT_EQ(identity[std::size_t(j)], j);
        ASSERT_EQ(inverse[std::size_t(j)], 255 - j);
        ASSERT_NEAR(collinear[std::size_t(j)], j, 1) << j;
        ASSERT_EQ(repeated[std::size_t(j)], j);
        ASSERT_EQ(single[std::size_t(j)], 50);
    }
    // Levels outside the end points take the end points' levels.
    EXPECT_EQ(ends[0], 30);
    EXPECT_EQ(ends[39], 30);
    EXPECT_EQ(ends[201], 220);
    EXPECT_EQ(ends[255], 220);
}

TEST(CurveSpline, PassesThroughEveryControlPoint) {
    // Gentle slopes: one chain point a column, so the table meets each point's level.
    const std::vector<CurvePoint> points = {{0, 10}, {60, 50}, {120, 100}, {180, 150}, {255, 200}};
    const Table t = tableOf(points);
    for (const CurvePoint& p : points)
        EXPECT_EQ(t[std::size_t(p.x)], p.y) << p.x;
    EXPECT_EQ(t[0], 10);
    EXPECT_EQ(t[255], 200);
}

TEST(CurveSpline, AgreesWithAnIndependentEvaluation) {
    std::mt19937 random(35);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const int n = 3 + int(random() % 5);
        std::vector<CurvePoint> points;
        int x = 0;
        for (int i = 0; i < n; ++i) {
            points.push_back({x, int(random() % 256)});
            x += 255 / (n - 1) - int(random() % 8);
        }
        points.back().x = 255;
        const Table t = tableOf(points);
        const std::vector<Band> reference = referenceCurve(points);
        for (int j = 0; j < 256; ++j) {
            const Band& b = reference[std::size_t(j)];
            if (b.low > b.high)
                continue;
            // The table averages the column's chain points, rounded: within the curve's span there.
            ASSERT_GE(t[std::size_t(j)], std::clamp(b.low, 0.0, 255.0) - 1.0) << j;
            ASSERT_LE(t[std::size_t(j)], std::clamp(b.high, 0.0, 255.0) + 1.0) << j;
        }
    }
}

TEST(CurveSpline, ChainIsEightConnectedAndStopsWhenFull) {
    const std::vector<SplinePoint> points = {{0, 255}, {40, 10}, {90, 250}, {160, 5}, {255, 0}};
    CurveRasterizer fit;
    ASSERT_EQ(fit.Fit(points), CurveFitStatus::Ok);
    const auto& chain = fit.Chain();
    for (std::size_t i = 1; i < chain.size(); ++i) {
        ASSERT_LE(std::abs(chain[i].x - chain[i - 1].x), 1) << i;
        ASSERT_LE(std::abs(chain[i].y - chain[i - 1].y), 1) << i;
    }
    CurveRasterizer small(8 * 50);
    EXPECT_EQ(small.Fit(points), CurveFitStatus::ChainFull);
}
