/*
 * Fits a smooth curve through a few points, turns it into a chain of integer points and reads that
 * chain as a 256-entry table. CurveTableFromPoints hands the mirrored points to Fit, which draws a
 * dot, a straight line or a spline depending on how many distinct points remain. The spline solves
 * for its control points, then finds where each cubic segment crosses successive integer
 * coordinates. All drawing goes through append, so the chain's limit is enforced in one place, and
 * each step continues from the chain's last point.
 */
#include "processing/curve_spline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Leading coefficients no larger than this count as zero and the equation is solved at a lower
// degree, which avoids dividing by them.
constexpr double kTiny = 1e-11;

// Halves go up for negative values as well: -1.5 becomes -1, where std::round would give -2.
int roundHalfUp(double v) {
    return int(std::floor(v + 0.5));
}

int towards(int from, int to) {
    return from + (to > from ? 1 : to < from ? -1 : 0);
}

struct Cubic {
    double a3 = 0, a2 = 0, a1 = 0, a0 = 0;
    double at(double t) const { return ((a3 * t + a2) * t + a1) * t + a0; }
    double slope(double t) const { return (3 * a3 * t + 2 * a2) * t + a1; }
};

// The uniform B-spline basis in powers of t. At t = 1 the sum is (p1 + 4 * p2 + p3) / 6, which is
// the next segment's value at t = 0, so segments join without a gap.
Cubic segmentCubic(double p0, double p1, double p2, double p3) {
    return {(3 * (p1 - p2) + p3 - p0) / 6, (p0 - 2 * p1 + p2) / 2, (p2 - p0) / 2, (p0 + 4 * p1 + p2) / 6};
}

// Real roots of 3A t^2 + 2B t + C = 0, by the numerically stable formula.
void derivativeRoots(double A, double B, double C, std::vector<double>& out) {
    if (std::fabs(3 * A) <= kTiny) {
        if (std::fabs(B) > kTiny)
            out.push_back(-C / (2 * B));
        return;
    }
    double disc = B * B - 3 * A * C;
    if (disc < 0 && disc > -kTiny) {
        out.push_back(-B / (3 * A));
        return;
    }
    if (disc < 0)
        return;
    // B and the square root are added with the same sign, so they never cancel; the other root
    // follows from the product of the roots, C / (3A). For t^2 - 6t + 5, B is -3 and disc is 4, so
    // q = 5 and the roots are 5 and 1.
    const double q = -(B + (B < 0 ? -1.0 : 1.0) * std::sqrt(disc));
    out.push_back(q / (3 * A));
    // q is zero only when B and C both are, and then the double root 0 is already in the list.
    if (q != 0)
        out.push_back(C / q);
}

// Real roots of c.at(t) == target; none and false when the polynomial does not move.
bool cubicRoots(const Cubic& c, double target, std::vector<double>& roots) {
    roots.clear();
    const double d = c.a0 - target;
    if (std::fabs(c.a3) <= kTiny) {
        if (std::fabs(c.a2) <= kTiny) {
            if (std::fabs(c.a1) <= kTiny)
                return false;
            roots.push_back(-d / c.a1);
            return true;
        }
        const double disc = c.a1 * c.a1 - 4 * c.a2 * d;
        // No real root still counts as success: the list stays empty and the caller sees that the
        // target is not reached.
        if (disc < 0)
            return true;
        const double q = -(c.a1 + (c.a1 < 0 ? -1.0 : 1.0) * std::sqrt(disc)) / 2;
        roots.push_back(q / c.a2);
        if (q != 0)
            roots.push_back(d / q);
        return true;
    }
    // Dividing by a3 and substituting t = s - b / 3 removes the square term, leaving s^3 + p * s +
    // q = 0; each root is shifted back by b / 3.
    const double b = c.a2 / c.a3, cc = c.a1 / c.a3, dd = d / c.a3;
    const double p = cc - b * b / 3, q = 2 * b * b * b / 27 - b * cc / 3 + dd;
    const double disc = q * q / 4 + p * p * p / 27;
    // Three distinct real roots, found by cosines. A negative disc implies a negative p, so r is
    // positive, and the clamp keeps rounding from pushing acos out of its domain. For s^3 - 3s, r
    // = 1 and phi is a right angle, giving about 1.732, -1.732 and 0.
    if (disc < 0) {
        const double r = std::sqrt(-p / 3);
        const double phi = std::acos(std::clamp(-q / (2 * r * r * r), -1.0, 1.0));
        for (int k = 0; k < 3; ++k)
            roots.push_back(2 * r * std::cos((phi + 2 * std::numbers::pi * k) / 3) - b / 3);
    } else {
        const double s = std::sqrt(disc);
        const double u = std::cbrt(-q / 2 + s), v = std::cbrt(-q / 2 - s);
        roots.push_back(u + v - b / 3);
        // Here u equals v, so the simple root is 2u and the double root is -u.
        if (disc == 0)
            roots.push_back(-u - b / 3);
    }
    return true;
}

} // namespace

std::vector<SplinePoint> ComputeBSplineControlPoints(std::span<const SplinePoint> data) {
    const std::size_t n = data.size();
    std::vector<SplinePoint> P(n + 2);
    if (n < 3)
        return P;
    // Tridiagonal system for u[i] = P[i + 1], solved per coordinate (Thomas algorithm).
    for (int axis = 0; axis < 2; ++axis) {
        auto D = [&](std::size_t j) { return axis == 0 ? data[j].x : data[j].y; };
        std::vector<double> a(n, 1.0), b(n, 4.0), c(n, 1.0), r(n);
        // The end rows make the first and last control legs equal to the data's end chords; the
        // inner rows state u[j - 1] + 4 * u[j] + u[j + 1] = 6 * D(j), so the curve passes through
        // each inner point. The pivots run -1, 5, 3.8 and so on, never zero, so no row exchange is
        // needed.
        b[0] = -1, c[0] = 1, r[0] = D(1) - D(0);
        for (std::size_t j = 1; j + 1 < n; ++j)
            r[j] = 6 * D(j);
        a[n - 1] = -1, b[n - 1] = 1, r[n - 1] = D(n - 1) - D(n - 2);
        for (std::size_t i = 1; i < n; ++i) {
            const double m = a[i] / b[i - 1];
            b[i] -= m * c[i - 1];
            r[i] -= m * r[i - 1];
        }
        std::vector<double> u(n);
        u[n - 1] = r[n - 1] / b[n - 1];
        for (std::size_t i = n - 1; i-- > 0;)
            u[i] = (r[i] - c[i] * u[i + 1]) / b[i];
        auto set = [&](std::size_t k, double v) { (axis == 0 ? P[k].x : P[k].y) = v; };
        // The solution fills P[1] to P[n]. The two outermost points then come from the same
        // interpolation equation at the ends, so the curve starts and finishes on the data.
        for (std::size_t i = 0; i < n; ++i)
            set(i + 1, u[i]);
        set(0, 6 * D(0) - 4 * u[0] - u[1]);
        set(n + 1, 6 * D(n - 1) - 4 * u[n - 1] - u[n - 2]);
    }
    return P;
}

// The default capacity of 16384 allows 2048 points. A refused point leaves the chain as it was,
// and callers report ChainFull.
bool CurveRasterizer::append(ChainPoint p) {
    if (chain_.size() >= capacity_ / 8)
        return false;
    chain_.push_back(p);
    return true;
}

// Needs a non-empty chain. Fit widens the box by one for a dot or a straight line and by nothing
// for a spline.
void CurveRasterizer::box(int grow) {
    minX = maxX = chain_.front().x;
    minY = maxY = chain_.front().y;
    for (const ChainPoint& p : chain_) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    minX -= grow, minY -= grow, maxX += grow, maxY += grow;
}

// A digital line: the major coordinate steps by one, the minor one follows the exact slope.
bool CurveRasterizer::line(SplinePoint from, SplinePoint to) {
    const bool yMajor = std::fabs(to.y - from.y) > std::fabs(to.x - from.x);
    auto major = [yMajor](SplinePoint p) { return yMajor ? p.y : p.x; };
    auto minor = [yMajor](SplinePoint p) { return yMajor ? p.x : p.y; };
    auto point = [yMajor](int mj, int mn) { return yMajor ? ChainPoint{mn, mj} : ChainPoint{mj, mn}; };
    const ChainPoint start{roundHalfUp(from.x), roundHalfUp(from.y)};
    const ChainPoint end{roundHalfUp(to.x), roundHalfUp(to.y)};
    if (!append(start))
        return false;
    const int m0 = yMajor ? start.y : start.x, m1 = yMajor ? end.y : end.x;
    if (m0 == m1)
        return end == start || append(end);
    const int dir = m1 > m0 ? 1 : -1;
    // The major ends round to different integers here, so the divisor is not zero, and the slope
    // is at most 1 in size.
    const double step = (minor(to) - minor(from)) / std::fabs(major(to) - major(from));
    int lastMinor = yMajor ? start.x : start.y;
    for (int i = 1; i <= std::abs(m1 - m0); ++i) {
        const int mn = roundHalfUp(minor(from) + step * i);
        if (std::abs(mn - lastMinor) > 1 &&
            !append(point(m0 + dir * (i - 1), mn - (mn > lastMinor ? 1 : -1))))
            return false;
        if (!append(point(m0 + dir * i, mn)))
            return false;
        lastMinor = mn;
    }
    // Whole steps from an unrounded start can finish beside the rounded end. From (0.4, 0) to
    // (2.6, 1.32) the slope is 0.6, the third step gives (3, 2), and the true end (3, 1) is added.
    const ChainPoint last = chain_.back();
    if ((yMajor ? last.x : last.y) != (yMajor ? end.x : end.y))
        return append(end);
    return true;
}

CurveFitStatus CurveRasterizer::spline(std::span<const SplinePoint> data) {
    const std::vector<SplinePoint> P = ComputeBSplineControlPoints(data);
    const SplinePoint first{(P[0].x + 4 * P[1].x + P[2].x) / 6, (P[0].y + 4 * P[1].y + P[2].y) / 6};
    if (!append({roundHalfUp(first.x), roundHalfUp(first.y)}))
        return CurveFitStatus::ChainFull;
    std::vector<double> splits, roots;
    for (std::size_t k = 0; k + 3 < P.size(); ++k) {
        const Cubic cx = segmentCubic(P[k].x, P[k + 1].x, P[k + 2].x, P[k + 3].x);
        const Cubic cy = segmentCubic(P[k].y, P[k + 1].y, P[k + 2].y, P[k + 3].y);
        // Pieces end where the tangent turns through a diagonal, so that one axis leads throughout.
        splits.clear();
        // The two calls find where x' = -y' and where x' = y', the only places where the leading
        // axis can change. Roots outside the segment are dropped, and 1 closes the last piece.
        derivativeRoots(cx.a3 + cy.a3, cx.a2 + cy.a2, cx.a1 + cy.a1, splits);
        derivativeRoots(cy.a3 - cx.a3, cy.a2 - cx.a2, cy.a1 - cx.a1, splits);
        std::erase_if(splits, [](double t) { return !(t > 0 && t < 1); });
        splits.push_back(1);
        std::sort(splits.begin(), splits.end());
        double pieceStart = 0, previous = 0;
        for (const double pieceEnd : splits) {
            // The lead cannot change inside a piece, so its midpoint decides the axis and
            // direction for all of it.
            const double tm = (pieceStart + pieceEnd) / 2;
            const bool yMajor = std::fabs(cy.slope(tm)) >= std::fabs(cx.slope(tm));
            const Cubic& major = yMajor ? cy : cx;
            const Cubic& minor = yMajor ? cx : cy;
            const int dir = major.slope(tm) > 0 ? 1 : -1;
            for (int target = (yMajor ? chain_.back().y : chain_.back().x) + dir;; target += dir) {
                if (!cubicRoots(major, target, roots))
                    return CurveFitStatus::Degenerate;
                // The earliest crossing after the previous one is wanted. 3 lies beyond any
                // accepted root, so when none qualifies the test below ends the piece.
                double t = 3;
                for (double r : roots)
                    if (r > previous && r < 2)
                        t = std::min(t, r);
                if (t > pieceEnd)
                    break;
                previous = t;
                const ChainPoint last = chain_.back();
                const int lastMinor = yMajor ? last.x : last.y, lastMajor = yMajor ? last.y : last.x;
                const int mn = roundHalfUp(minor.at(t));
                auto point = [yMajor](int mj, int m) {
                    return yMajor ? ChainPoint{m, mj} : ChainPoint{mj, m};
                };
                // A minor jump of two is bridged at the old major coordinate: with x leading, (5,
                // 2) followed by (6, 4) gets (5, 3) in between.
                if (std::abs(mn - lastMinor) > 1 && !append(point(lastMajor, towards(mn, lastMinor))))
                    return CurveFitStatus::ChainFull;
                if (!append(point(target, mn)))
                    return CurveFitStatus::ChainFull;
            }
            pieceStart = pieceEnd;
        }
        // The walk can stop short of the segment's end, so the chain is brought to the rounded
        // data point, and rounding errors do not carry into the next segment. From (9, 4) to (11,
        // 6) it adds (10, 4), (10, 5) and (11, 6).
        const ChainPoint end{roundHalfUp(data[k + 1].x), roundHalfUp(data[k + 1].y)};
        if (chain_.back() == end)
            continue;
        if (std::abs(end.x - chain_.back().x) > 1 &&
            !append({towards(end.x, chain_.back().x), chain_.back().y}))
            return CurveFitStatus::ChainFull;
        if (std::abs(end.y - chain_.back().y) > 1 &&
            !append({chain_.back().x, towards(end.y, chain_.back().y)}))
            return CurveFitStatus::ChainFull;
        if (!append(end))
            return CurveFitStatus::ChainFull;
    }
    return CurveFitStatus::Ok;
}

CurveFitStatus CurveRasterizer::Fit(std::span<const SplinePoint> points) {
    chain_.clear();
    std::vector<SplinePoint> kept;
    // Only consecutive repeats are dropped; a point that recurs later stays.
    for (const SplinePoint& p : points)
        if (kept.empty() || kept.back().x != p.x || kept.back().y != p.y)
            kept.push_back(p);
    if (kept.empty())
        return CurveFitStatus::Degenerate;
    if (kept.size() == 1) {
        if (!append({int(kept[0].x), int(kept[0].y)}))
            return CurveFitStatus::ChainFull;
        box(1);
        return CurveFitStatus::Ok;
    }
    if (kept.size() == 2) {
        if (!line(kept[0], kept[1]))
            return CurveFitStatus::ChainFull;
        box(1);
        return CurveFitStatus::Ok;
    }
    const CurveFitStatus status = spline(kept);
    // After a failure the box keeps its former values while the chain holds whatever was drawn so
    // far.
    if (status == CurveFitStatus::Ok)
        box(0);
    return status;
}

bool CurveTableFromPoints(std::span<const CurvePoint> points, std::array<int, 256>& table) {
    // The fit runs top-down (output mirrored) and is mirrored back: rounding makes the two
    // orientations differ by up to one level.
    std::vector<SplinePoint> mirrored;
    for (const CurvePoint& p : points)
        mirrored.push_back({double(p.x), double(255 - p.y)});
    CurveRasterizer fit;
    if (fit.Fit(mirrored) != CurveFitStatus::Ok)
        return false;
    std::array<long long, 256> sum{};
    std::array<int, 256> count{};
    std::vector<ChainPoint> chain = fit.Chain();
    // The spline can overshoot its points, so this copy of the chain is clamped before its
    // coordinates are used as indices.
    for (ChainPoint& p : chain) {
        p.x = std::clamp(p.x, 0, 255), p.y = std::clamp(p.y, 0, 255);
        sum[std::size_t(p.x)] += p.y;
        ++count[std::size_t(p.x)];
    }
    const int first = chain.front().x, last = chain.back().x;
    std::array<int, 256> value{};
    for (int j = 0; j < 256; ++j) {
        if (j < first) {
            value[std::size_t(j)] = chain.front().y;
        } else if (j > last) {
            value[std::size_t(j)] = chain.back().y;
        } else if (count[std::size_t(j)] > 0) {
            // Steep stretches put several points in one column, and their mean is cut to an
            // integer in mirrored units: rows 10 and 11 give 10, which becomes level 245.
            value[std::size_t(j)] = int(sum[std::size_t(j)] / count[std::size_t(j)]);
        } else {
            // A column the chain skipped takes the level of the nearest filled column to its left.
            int k = j - 1;
            while (k >= 0 && count[std::size_t(k)] == 0)
                --k;
            value[std::size_t(j)] =
                k >= 0 ? int(sum[std::size_t(k)] / count[std::size_t(k)]) : chain.front().y;
        }
    }
    for (int j = 0; j < 256; ++j)
        table[std::size_t(j)] = 255 - value[std::size_t(j)];
    return true;
}
