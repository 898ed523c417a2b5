/*
 * Computes plane geometry on pixel coordinates: boxes, areas and lengths, projections onto lines,
 * distances, and an ellipse from five points. The free functions keep no state and form their
 * products in double, so large coordinates do not overflow an integer. IntersectLines and
 * FitEllipseFivePoints return false and leave their output untouched when there is no usable
 * solution. ExtentBox is the one type with state: it collects edges through Add in any order, and
 * Grown turns them into an integer rectangle, which is meaningful only after at least one Add.
 */
#include "measure/objects/geometry.h"

#include <boost/qvm/all.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

RECT NormalisedRect(RECT r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

void ExtentBox::Add(PointD p) {
    // The first point sets all four edges; without this branch the initial zeros would stretch the
    // box to the origin.
    if (empty_) {
        left_ = right_ = p.x;
        top_ = bottom_ = p.y;
        empty_ = false;
        return;
    }
    left_ = std::min(left_, p.x);
    right_ = std::max(right_, p.x);
    top_ = std::min(top_, p.y);
    bottom_ = std::max(bottom_, p.y);
}

void ExtentBox::Add(RECT r) {
    // Two opposite corners are enough, and as the edges go through min and max, a rectangle with
    // swapped corners gives the same box.
    Add(PointD{double(r.left), double(r.top)});
    Add(PointD{double(r.right), double(r.bottom)});
}

RECT ExtentBox::Grown(double by) const {
    // Clamped while still a double, because converting a value outside LONG's range is undefined.
    // With by = 3, a left edge of 10.2 becomes 7 and a right edge of 20.1 becomes 24.
    const auto edge = [](double v) { return LONG(std::clamp(v, double(INT_MIN), double(INT_MAX))); };
    return {edge(std::floor(left_ - by)), edge(std::floor(top_ - by)), edge(std::ceil(right_ + by)),
            edge(std::ceil(bottom_ + by))};
}

bool ContainsInclusive(RECT r, POINT p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

POINT ClampPointInto(RECT r, POINT p) {
    // With a reversed r the outer max decides, so the result is left and top; std::clamp would
    // have undefined behaviour there.
    return {std::max(std::min(p.x, r.right), r.left), std::max(std::min(p.y, r.bottom), r.top)};
}

bool IsBetweenOnLine(PointD p, PointD a, PointD b) {
    // Compares along x unless a and b share it, then along y. The order of a and b matters at the
    // ends: from 0 to 10 both ends count as between, from 10 to 0 neither does, while 5 passes
    // both ways.
    if (std::fabs(a.x - b.x) >= kDblEpsilon)
        return (b.x - p.x >= 0) ? (p.x - a.x >= 0) : (p.x - a.x < 0);
    return (b.y - p.y >= 0) ? (p.y - a.y >= 0) : (p.y - a.y < 0);
}

bool IntersectLines(PointD* out, PointD a1, PointD a2, PointD b1, PointD b2) {
    const PointD d1{a2.x - a1.x, a2.y - a1.y};
    const PointD d2{b2.x - b1.x, b2.y - b1.y};
    // Each line is written as dy*x - dx*y = constant and the pair solved by Cramer's rule, so the
    // crossing may lie outside both segments. A determinant near zero means parallel lines or a
    // line given by two equal points. For (0,0)-(10,10) and (0,10)-(10,0), det is 200, g is 0 and
    // h is -100, which gives (5, 5).
    const double det = (b1.y - b2.y) * d1.x - d2.x * (a1.y - a2.y);
    if (std::fabs(det) <= kDblEpsilon)
        return false;
    const double g = (a2.y - a1.y) * a1.x - d1.x * a1.y;
    const double h = (b2.y - b1.y) * b1.x - d2.x * b1.y;
    const double x = (g * d2.x - h * d1.x) / det;
    const double y = (h * (a1.y - a2.y) - g * (b1.y - b2.y)) / det;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    *out = {x, y};
    return true;
}

double PolygonArea(const POINT* pts, int n) {
    if (n <= 0)
        return 0;
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const POINT& p = pts[i];
        const POINT& q = pts[(i + 1) % n];
        // Adds twice the signed trapezoid under each edge; the modulo supplies the closing edge.
        // The sign depends on the drawing direction, hence the fabs at the end. A 10 by 10 square
        // sums to 200 and yields 100.
        s += (double(p.x) - q.x) * (double(q.y) + p.y);
    }
    return std::fabs(s) / 2;
}

double PolylineLength(const POINT* pts, int n, bool closed) {
    if (n < 2)
        return 0;
    auto dist = [](const POINT& a, const POINT& b) {
        const double dx = double(b.x) - a.x;
        const double dy = double(b.y) - a.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    double len = 0;
    for (int i = 1; i < n; ++i)
        len += dist(pts[i - 1], pts[i]);
    if (closed)
        len += dist(pts[n - 1], pts[0]);
    return len;
}

static LONG RoundHalfUp(double v) {
    return LONG(v + 0.5);
}

POINT ProjectOntoLine(POINT a, POINT b, POINT p) {
    if (a.y == b.y)
        return {p.x, a.y};
    if (a.x == b.x)
        return {a.x, p.y};
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    // The point slides along one axis, not at right angles to the line. Dividing by the larger
    // difference keeps the factor at 1 or below: for (0,0)-(10,20) and p = (50,10), y stays and x
    // becomes 5.
    if (std::fabs(dx) < std::fabs(dy))
        return {RoundHalfUp((double(p.y) - a.y) * dx / dy + a.x), p.y};
    return {p.x, RoundHalfUp((double(p.x) - a.x) * dy / dx + a.y)};
}

POINT ProjectOntoPerpendicular(POINT a, POINT b, POINT p) {
    if (a.x == b.x)
        return {p.x, b.y};
    if (a.y == b.y)
        return {b.x, p.y};
    const double u = double(a.y) - b.y;
    const double v = double(a.x) - b.x;
    // The perpendicular passes through b. A flat base has a steep perpendicular, so y is kept and
    // x computed: a = (0,0), b = (20,10), p = (100,30) gives (10,30).
    if (std::fabs(u) < std::fabs(v))
        return {RoundHalfUp((u / v) * (double(b.y) - p.y) + b.x), p.y};
    return {p.x, RoundHalfUp((double(b.x) - p.x) * (v / u) + b.y)};
}

double point_line_distance(PointD p, PointD a, PointD b) {
    if (std::fabs(a.x - b.x) < kFltEpsilon)
        return std::fabs(p.x - a.x);
    if (std::fabs(a.y - b.y) < kFltEpsilon)
        return std::fabs(p.y - a.y);
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return std::fabs(cross) / std::hypot(b.x - a.x, b.y - a.y);
}

void perpendicular_foot(POINT a, POINT b, POINT p, PointD* footA, PointD* footB) {
    if (a.x == b.x) {
        *footA = {double(p.x), double(a.y)};
        *footB = {double(p.x), double(b.y)};
        return;
    }
    if (a.y == b.y) {
        *footA = {double(a.x), double(p.y)};
        *footB = {double(b.x), double(p.y)};
        return;
    }
    // Offset both ends by the component of (p - a) normal to the segment.
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    // Cannot be zero, since equal ends have already left through the first branch.
    const double len2 = dx * dx + dy * dy;
    const double t = ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2;
    const double nx = double(p.x) - (a.x + t * dx);
    const double ny = double(p.y) - (a.y + t * dy);
    *footA = {a.x + nx, a.y + ny};
    *footB = {b.x + nx, b.y + ny};
}

bool FitEllipseFivePoints(const POINT pts[5], EllipseFit* out) {
    boost::qvm::mat<double, 5, 5> m;
    for (int i = 0; i < 5; ++i) {
        const double x = pts[i].x;
        const double y = pts[i].y;
        // One row per point of k1*x² + k2*xy + k3*y² + k4*x + k5*y + 1 = 0. Fixing the constant at
        // 1 excludes conics through the origin: a point (0,0) gives a row of zeros and no fit.
        m.a[i][0] = x * x;
        m.a[i][1] = x * y;
        m.a[i][2] = y * y;
        m.a[i][3] = x;
        m.a[i][4] = y;
    }
    const double det = boost::qvm::determinant(m);
    if (!std::isfinite(det) || std::fabs(det) <= kDblEpsilon)
        return false;
    const boost::qvm::mat<double, 5, 5> inv = boost::qvm::inverse(m, det);
    double k[5];
    for (int j = 0; j < 5; ++j) {
        double s = 0;
        for (int c = 0; c < 5; ++c)
            s += inv.a[j][c];
        // The right-hand side is -1 in every row, so each coefficient is the negated sum of a row
        // of the inverse.
        k[j] = -s;
        if (!std::isfinite(k[j]))
            return false;
    }
    const double k1 = k[0], k2 = k[1], k3 = k[2], k4 = k[3], k5 = k[4];
    // Positive only for an ellipse; zero means a parabola and a negative value a hyperbola.
    const double L = 4 * k1 * k3 - k2 * k2;
    if (!std::isfinite(L) || L <= 0)
        return false;
    const double P = k1 - k5 * k5 / 4 - std::pow(2 * k1 * k5 - k4 * k2, 2) / (4 * L);
    const double R = k3 - k4 * k4 / 4 - std::pow(2 * k3 * k4 - k5 * k2, 2) / (4 * L);
    if (!std::isfinite(P) || !std::isfinite(R) || !(P < 0 || R < 0))
        return false;
    const double x0 = (k2 * k5 - 2 * k3 * k4) / L;
    const double y0 = (k2 * k4 - 2 * k1 * k5) / L;
    // K/2 is what the quadratic part must equal once the centre is the origin, and (S ± Q)/2 are
    // its eigenvalues, so K / (S ± Q) is a squared semi-axis. An impossible sign turns into NaN
    // and is caught below.
    const double K = 2 * (k3 * y0 * y0 + k1 * x0 * x0 + k2 * x0 * y0 - 1);
    const double S = k1 + k3;
    const double Q = std::sqrt((k1 - k3) * (k1 - k3) + k2 * k2);
    const double ax1 = std::sqrt(K / (S + Q));
    const double ax2 = std::sqrt(K / (S - Q));
    // A circle (k2 = 0, k1 = k3) has every direction as its axis; take the x axis rather than
    // refusing a valid fit.
    double theta = (k2 == 0 && k1 == k3) ? 0.0 : std::atan(k2 / (k1 - k3)) / 2;
    if (!std::isfinite(ax1) || !std::isfinite(ax2) || !std::isfinite(theta))
        return false;
    const double a = std::max(ax1, ax2);
    const double b = std::min(ax1, ax2);
    double cs = std::cos(theta);
    double sn = std::sin(theta);
    // theta may point along either axis. The quadratic form is larger along the shorter one, so in
    // that case the direction turns by 90 degrees to follow the major axis.
    if (std::fabs(k1 * cs * cs + k2 * sn * cs + k3 * sn * sn) >
        std::fabs(k1 * sn * sn - k2 * sn * cs + k3 * cs * cs)) {
        theta += std::numbers::pi / 2;
        const double c0 = cs;
        cs = -sn;
        sn = c0;
    }
    const double f = std::sqrt(a * a - b * b);
    out->centre = {x0, y0};
    out->focus1 = {x0 + f * cs, y0 + f * sn};
    out->focus2 = {x0 - f * cs, y0 - f * sn};
    out->semiMajor = a;
    out->semiMinor = b;
    out->angle = theta;
    return true;
}

bool ClampMoveInto(RECT r, const POINT* points, std::size_t count, POINT* offset) {
    if (count == 0)
        return false;
    LONG minDx = INT_MIN, maxDx = INT_MAX, minDy = INT_MIN, maxDy = INT_MAX;
    for (std::size_t i = 0; i < count; ++i) {
        // Each point narrows the range of allowed moves. In a box from 0 to 100, points at x 10
        // and 90 leave -10 to 10, so a move of 25 becomes 10.
        minDx = std::max(minDx, r.left - points[i].x);
        maxDx = std::min(maxDx, r.right - points[i].x);
        minDy = std::max(minDy, r.top - points[i].y);
        maxDy = std::min(maxDy, r.bottom - points[i].y);
    }
    // The inner max keeps the bounds in the order std::clamp requires; if the points are wider
    // than r, the lower bound wins.
    offset->x = std::clamp(offset->x, minDx, std::max(minDx, maxDx));
    offset->y = std::clamp(offset->y, minDy, std::max(minDy, maxDy));
    return offset->x != 0 || offset->y != 0;
}
