#pragma once
// Circle: every circular figure: circles by centre and point, by two points and by three points;
// the arc through three points; rings by centre and two points or by three inner points and one
// outer point; two circles compared (by centre and point, or by three points each); and the circle
// hollowness. The variant decides how the stored points are read. Geometry lives only in the
// points; circles through three points are computed when needed, never stored.
//
// The figure and its roles (circle_shape_roles.h) are defined by responsibility: circle_shape.cpp (variants,
// construction, copies, geometry services and the record's tail), circle_shape_values.cpp (measured values,
// mean intensity, rows, properties), circle_shape_editing.cpp (building, handles, moves, hit tests) and
// circle_shape_drawing.cpp (figures, labels and the ring's value annotations).

#include "measure/objects/shape.h"

enum CircleVariant : std::int32_t {
    kCircleCentre = 0,
    kCircleTwoPoints = 1,
    kCircleThreePoints = 2,
    kCircleArc = 3,
    kAnnulusCentre = 4,
    kTwoCirclesCentre = 5,
    kTwoCirclesThreePoints = 6,
    kCircleHollowness = 7,
    kAnnulusThreePoints = 8,
};

struct CircleFit {
    PointD centre;
    double radius = 0;
};
// The circle through three points; false when they are collinear or two coincide.
bool CircleFromThreePoints(POINT p1, POINT p2, POINT p3, CircleFit* out);

// The arc through P1, P2 and P3 about a centre: the angles of its start and end and its central
// angle in [0, 2 pi]; which of P1 and P3 is the start.
struct ArcSpan {
    double startAngle = 0;
    double endAngle = 0;
    double theta = 0;
    bool startIsFirst = true;
};
ArcSpan ArcThrough(PointD centre, POINT p1, POINT p2, POINT p3);

class Circle final : public Shape {
    friend class CircleResults;
    friend class CircleEditing;
    friend class CircleValues;
    friend class CircleDrawing;

public:
    // With the style defaults of the variant from the measurement settings, P1 = P2 = the click.
    Circle(std::int32_t variant, POINT first);
    // What the record reader fills.
    static std::unique_ptr<Circle> MakeForRecord();

    std::int32_t variant() const { return variant_; }
    bool IsAnnulus() const { return variant_ == kAnnulusCentre || variant_ == kAnnulusThreePoints; }
    bool IsTwoCircles() const { return variant_ >= kTwoCirclesCentre && variant_ <= kCircleHollowness; }
    // The k-th defining point (0-based) in the variant's order (P1, P2, P3, Q1, Q2, Q3; variant 5
    // P1, P2, Q1, Q2; variant 8 P1, P2, P3, Q1).
    POINT& Slot(int k);
    POINT Slot(int k) const { return const_cast<Circle*>(this)->Slot(k); }
    // Sets every point from a list in the variant's order and the count (tests and the tool).
    void SetPoints(const std::vector<POINT>& points);

    bool GetCircle(CircleFit* c) const;
    bool GetFirstCircle(CircleFit* c) const;
    bool GetSecondCircle(CircleFit* c) const;
    bool GetBothCircles(CircleFit* first, CircleFit* second) const;
    bool GetAnnulusCenter(PointD* c) const;
    bool GetInnerRadius(double* r) const;
    bool GetOuterRadius(double* r) const;
    // The arc's span when it has three points and a circle.
    bool GetArc(CircleFit* c, ArcSpan* span) const;

    int GetObjectKind() const override;
    int GetDrawType() const override;
    void GetGeometry(ShapeGeometry& out) const override;
    bool GetHitExtent(RECT* extent) const override;
    bool IsInRect(RECT r) const override;
    bool ClampOffset(POINT* offset) const override;
    void ShiftBy(POINT offset) override;
    std::unique_ptr<Shape> CloneShape() const override;
    void Translate(int dx, int dy) override;
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override;

    POINT p[3]{};
    POINT q[3]{};
    std::int32_t pointCount = 0;

private:
    void AdoptRoles();
    Circle();
    // The points the moves and clamps use, in the variant's order.
    int UsedPointCount() const;
    bool CircleHit(const CircleFit& c, POINT pt) const;
    bool PolylineHit(const std::vector<POINT>& pts, POINT pt) const;
    void MoveCircleOf(int part, POINT offset, unsigned flags);
    // Slots of part 0 (the first circle) or 1 (the second) of the two-circle variants.
    void PartSlots(int part, int* first, int* count) const;
    // The ring's centre, inner and outer radius as far as they exist.
    bool RingGeometry(PointD* centre, double* inner, bool* hasInner, double* outer, bool* hasOuter) const;

    std::int32_t variant_ = 0;
};
