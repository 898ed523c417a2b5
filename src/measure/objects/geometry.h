#pragma once
// Plane geometry on image-pixel points (y grows downwards) shared by the measurement objects, and
// the fit of an ellipse through five points.

#include "platform/win32_types.h"

#include <cstddef>

struct PointD {
    double x = 0;
    double y = 0;
};

constexpr double kDblEpsilon = 2.220446049250313e-16;
constexpr double kFltEpsilon = 1.1920928955078125e-7;

inline PointD ToPointD(POINT p) {
    return {double(p.x), double(p.y)};
}
// The same rectangle with left <= right and top <= bottom; objects keep their corners as drawn.
RECT NormalisedRect(RECT r);
// Whether p lies inside the normalised rectangle r, its edges included.
bool ContainsInclusive(RECT r, POINT p);
// p moved onto the nearest point of r, edges included.
POINT ClampPointInto(RECT r, POINT p);
// Clamps a move so that every point stays within r (edges included); true when something of the
// move remains. The points are known to lie inside r.
bool ClampMoveInto(RECT r, const POINT* points, std::size_t count, POINT* offset);

// The box around points and rectangles added one by one, grown at the end; objects describe the
// reach of their hit tests with it.
class ExtentBox {
public:
    void Add(PointD p);
    void Add(POINT p) { Add(ToPointD(p)); }
    void Add(RECT r);
    bool empty() const { return empty_; }
    // The box grown by `by` on each side, rounded outwards and kept within 32 bits.
    RECT Grown(double by) const;

private:
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool empty_ = true;
};

// p is known to lie on the line through a and b: whether it lies between them (closed [a, b] for
// a <= b, half-open (b, a] ... see the rule in the source).
bool IsBetweenOnLine(PointD p, PointD a, PointD b);
bool IntersectLines(PointD* out, PointD a1, PointD a2, PointD b1, PointD b2);
double PolygonArea(const POINT* points, int count);
double PolylineLength(const POINT* points, int count, bool closed);
POINT ProjectOntoLine(POINT a, POINT b, POINT p);
POINT ProjectOntoPerpendicular(POINT a, POINT b, POINT p);
double point_line_distance(PointD p, PointD a, PointD b);
// Segment a-b moved sideways onto p: the feet of the perpendiculars from a and b on the parallel
// through p.
void perpendicular_foot(POINT a, POINT b, POINT p, PointD* footA, PointD* footB);

struct EllipseFit {
    PointD centre;
    PointD focus1;
    PointD focus2;
    double semiMajor = 0;
    double semiMinor = 0;
    double angle = 0; // major-axis direction from the x axis towards y, in (-pi/4, 3pi/4)
};
bool FitEllipseFivePoints(const POINT points[5], EllipseFit* out);
