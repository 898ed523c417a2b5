/*
 * Checks the plane geometry helpers and the five-point ellipse fit against values worked out by
 * hand, and compares the fit with OpenCV on rotated ellipses. The inputs are mostly small integer
 * points, so an expected value can be redone on paper. Where a successful result is needed, the
 * returned bool is asserted before the output is read. The rotated cases take their pixels from
 * PointsOnEllipse and give the same rounded points to both fits.
 */
#include "measure/objects/geometry.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>

TEST(Geometry, ProjectOntoLineSteepLineKeepsY) {
    // At slope 2 the line is steeper than 45 degrees, so y stays 4 and x is solved for: 4 * 10 /
    // 20 = 2.
    const POINT p = ProjectOntoLine({0, 0}, {10, 20}, {7, 4});
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 4);
    const POINT h = ProjectOntoLine({0, 5}, {10, 5}, {3, 9});
    EXPECT_EQ(h.x, 3);
    EXPECT_EQ(h.y, 5);
    // At slope 1/2 the choice flips: x stays 6 and y becomes 6 * 10 / 20 = 3, however far away the
    // point is. The result is therefore not the nearest point of the line.
    const POINT f = ProjectOntoLine({0, 0}, {20, 10}, {6, 100});
    EXPECT_EQ(f.x, 6);
    EXPECT_EQ(f.y, 3);
}

TEST(Geometry, ProjectOntoPerpendicularThroughSecondPoint) {
    // The target line passes through the second point at right angles to the segment. For a
    // vertical segment ending at (0, 10) it is y = 10, so x stays 7.
    const POINT v = ProjectOntoPerpendicular({0, 0}, {0, 10}, {7, 3});
    EXPECT_EQ(v.x, 7);
    EXPECT_EQ(v.y, 10);
    const POINT h = ProjectOntoPerpendicular({0, 0}, {10, 0}, {7, 3});
    EXPECT_EQ(h.x, 10);
    EXPECT_EQ(h.y, 3);
    // Perpendicular to (10, 10) through (10, 10) is the line x + y = 20.
    const POINT d = ProjectOntoPerpendicular({0, 0}, {10, 10}, {4, 0});
    // Checking the sum alone lets the test hold whichever coordinate is kept on this 45-degree
    // line.
    EXPECT_EQ(d.x + d.y, 20);
}

TEST(Geometry, PolygonAreaIgnoresOrientation) {
    // The same square walked in opposite directions; a signed area sum would change sign between
    // the two.
    const POINT cw[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const POINT ccw[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_DOUBLE_EQ(PolygonArea(cw, 4), 100.0);
    EXPECT_DOUBLE_EQ(PolygonArea(ccw, 4), 100.0);
}

TEST(Geometry, PolylineLengthOpenAndClosed) {
    const POINT pts[] = {{0, 0}, {3, 4}, {3, 0}};
    // The open path measures 5 + 4 = 9; closing it adds the side of 3 back to the first point.
    EXPECT_DOUBLE_EQ(PolylineLength(pts, 3, false), 9.0);
    EXPECT_DOUBLE_EQ(PolylineLength(pts, 3, true), 12.0);
    EXPECT_DOUBLE_EQ(PolylineLength(pts, 1, true), 0.0);
}

TEST(Geometry, IsBetweenOnLineEndRules) {
    // The tested point comes first, then ends a and b. Whether a point equal to a counts as inside
    // depends on the direction in which the segment is given.
    EXPECT_TRUE(IsBetweenOnLine({0, 0}, {0, 0}, {10, 5}));   // p == a with a.x <= b.x
    EXPECT_FALSE(IsBetweenOnLine({10, 5}, {10, 5}, {0, 0})); // p == a with a.x > b.x
    EXPECT_TRUE(IsBetweenOnLine({5, 2.5}, {10, 5}, {0, 0}));
    EXPECT_FALSE(IsBetweenOnLine({12, 6}, {0, 0}, {10, 5}));
    EXPECT_TRUE(IsBetweenOnLine({3, 4}, {3, 0}, {3, 10})); // vertical: tested on y
}

TEST(Geometry, IntersectLinesAndParallels) {
    PointD x;
    ASSERT_TRUE(IntersectLines(&x, {0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_NEAR(x.x, 5, 1e-12);
    EXPECT_NEAR(x.y, 5, 1e-12);
    EXPECT_FALSE(IntersectLines(&x, {0, 0}, {10, 0}, {0, 5}, {10, 5}));
}

TEST(Geometry, PointLineDistanceAndFoot) {
    EXPECT_DOUBLE_EQ(point_line_distance({5, 7}, {0, 0}, {10, 0}), 7.0);
    EXPECT_DOUBLE_EQ(point_line_distance({5, 7}, {2, 0}, {2, 10}), 3.0);
    EXPECT_NEAR(point_line_distance({0, 10}, {0, 0}, {10, 10}), std::sqrt(50.0), 1e-12);
    PointD a, b;
    // The outputs are the feet of the two base ends on the parallel through the third point. Here
    // that parallel is y = x + 10, which takes (0, 0) to (-5, 5) and (10, 10) to (5, 15).
    perpendicular_foot({0, 0}, {10, 10}, {0, 10}, &a, &b);
    EXPECT_NEAR(a.x, -5, 1e-12);
    EXPECT_NEAR(a.y, 5, 1e-12);
    EXPECT_NEAR(b.x, 5, 1e-12);
    EXPECT_NEAR(b.y, 15, 1e-12);
    perpendicular_foot({0, 0}, {0, 10}, {4, 3}, &a, &b);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(b.y, 10);
}

namespace {
// Samples five unevenly spaced parameters, rotates them by theta and rounds to whole pixels. After
// rounding, the points no longer lie exactly on the ellipse described by the arguments, so a fit
// to them needn't return a, b and theta exactly.
void PointsOnEllipse(double cx, double cy, double a, double b, double theta, POINT out[5]) {
    const double ts[5] = {0.1, 1.3, 2.4, 3.7, 5.0};
    for (int i = 0; i < 5; ++i) {
        const double x = a * std::cos(ts[i]), y = b * std::sin(ts[i]);
        out[i] = {LONG(std::lround(cx + x * std::cos(theta) - y * std::sin(theta))),
                  LONG(std::lround(cy + x * std::sin(theta) + y * std::cos(theta)))};
    }
}
} // namespace

TEST(EllipseFit, AxisAlignedEllipsesGiveTheirAxesAndAngles) {
    const POINT wide[5] = {{160, 100}, {100, 140}, {40, 100}, {100, 60}, {148, 124}};
    // (148,124): (48/60)^2 + (24/40)^2 = 0.64 + 0.36 = 1
    EllipseFit fit;
    ASSERT_TRUE(FitEllipseFivePoints(wide, &fit));
    EXPECT_NEAR(fit.centre.x, 100, 1e-6);
    EXPECT_NEAR(fit.centre.y, 100, 1e-6);
    EXPECT_NEAR(fit.semiMajor, 60, 1e-6);
    EXPECT_NEAR(fit.semiMinor, 40, 1e-6);
    EXPECT_NEAR(fit.angle, 0, 1e-9);
    // The foci are 2 * sqrt(a^2 - b^2) apart. The signed difference also fixes their order: focus1
    // is the right-hand one here.
    EXPECT_NEAR(fit.focus1.x - fit.focus2.x, 2 * std::sqrt(60.0 * 60 - 40 * 40), 1e-6);

    const POINT tall[5] = {{140, 100}, {100, 160}, {60, 100}, {100, 40}, {124, 148}};
    ASSERT_TRUE(FitEllipseFivePoints(tall, &fit));
    EXPECT_NEAR(fit.semiMajor, 60, 1e-6);
    EXPECT_NEAR(fit.semiMinor, 40, 1e-6);
    EXPECT_NEAR(fit.angle, std::numbers::pi / 2, 1e-9);
}

TEST(EllipseFit, AgreesWithOpenCvOnTheSamePoints) {
    const double thetas[] = {0.3, 0.9, -0.5, 2.0};
    for (double theta : thetas) {
        POINT pts[5];
        PointsOnEllipse(400, 300, 180, 90, theta, pts);
        EllipseFit fit;
        ASSERT_TRUE(FitEllipseFivePoints(pts, &fit)) << theta;
        std::vector<cv::Point2f> cvPts;
        for (const POINT& p : pts)
            cvPts.emplace_back(float(p.x), float(p.y));
        // Five points determine a conic, so both fits should find the same ellipse. The tolerance
        // of 0.05 leaves room for OpenCV's float results.
        const cv::RotatedRect r = cv::fitEllipseDirect(cvPts);
        // RotatedRect holds full axis lengths, and either width or height may be the longer one.
        const double cvMajor = std::max(r.size.width, r.size.height) / 2;
        const double cvMinor = std::min(r.size.width, r.size.height) / 2;
        EXPECT_NEAR(fit.centre.x, r.center.x, 0.05) << theta;
        EXPECT_NEAR(fit.centre.y, r.center.y, 0.05) << theta;
        EXPECT_NEAR(fit.semiMajor, cvMajor, 0.05) << theta;
        EXPECT_NEAR(fit.semiMinor, cvMinor, 0.05) << theta;
        // Every point lies on the fitted ellipse: focal distances sum to 2a.
        for (const POINT& p : pts) {
            const double s = std::hypot(p.x - fit.focus1.x, p.y - fit.focus1.y) +
                             std::hypot(p.x - fit.focus2.x, p.y - fit.focus2.y);
            EXPECT_NEAR(s, 2 * fit.semiMajor, 1e-6);
        }
        // The angle is kept within a half turn from -45 to 135 degrees, which is enough because an
        // axis has no direction.
        EXPECT_GT(fit.angle, -std::numbers::pi / 4 - 1e-12);
        EXPECT_LT(fit.angle, 3 * std::numbers::pi / 4 + 1e-12);
    }
}

TEST(EllipseFit, DegenerateInputsFail) {
    EllipseFit fit;
    const POINT collinear[5] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_FALSE(FitEllipseFivePoints(collinear, &fit));
    // Four points of an ellipse and a far one: the conic through them is a hyperbola.
    const POINT hyper[5] = {{160, 100}, {100, 140}, {40, 100}, {100, 60}, {1000, 1000}};
    EXPECT_FALSE(FitEllipseFivePoints(hyper, &fit));
    // A repeated point leaves four distinct ones, too few to settle a single conic.
    const POINT same[5] = {{5, 5}, {5, 5}, {6, 7}, {8, 1}, {2, 2}};
    EXPECT_FALSE(FitEllipseFivePoints(same, &fit));
}

TEST(EllipseFit, CircleIsAValidFit) {
    const POINT circle[5] = {{105, 100}, {100, 105}, {95, 100}, {100, 95}, {103, 104}};
    EllipseFit fit;
    ASSERT_TRUE(FitEllipseFivePoints(circle, &fit));
    EXPECT_NEAR(fit.semiMajor, 5, 1e-6);
    EXPECT_NEAR(fit.semiMinor, 5, 1e-6);
    // A circle has no distinct major axis, so the angle's value is arbitrary, but it must not
    // become NaN.
    EXPECT_TRUE(std::isfinite(fit.angle));
}
