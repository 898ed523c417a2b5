#pragma once
// Line2: two to four straight segments kept in a relation while drawn and edited: two parallel
// lines and their distance, a line and its perpendicular (two segments, or a line and a point
// whose foot is computed), two pairs of parallels and the distance of their centre lines, and two
// free segments compared by length (profile degree, flatness ratio).
//
// The figure and its roles (line2_shape_roles.h) are defined by responsibility: line2_shape.cpp (variants,
// construction, copies, geometry, measured values and the record's tail), line2_shape_editing.cpp (building,
// handles, moves, typed coordinates, hit tests) and line2_shape_drawing.cpp (segments, auxiliary lines,
// labels, result rows and properties).

#include "measure/objects/shape.h"

enum Line2Variant : std::int32_t {
    kLine2Parallel = 0,
    kLine2Perpendicular4 = 1,
    kLine2Perpendicular3 = 2,
    kLine2Parallel4 = 3,
    kLine2ProfileDegree = 4,
    kLine2FlatnessRatio = 5,
};

// Q projected onto the line through R with the direction of A-B (rounded half up); vertical and
// horizontal directions first, without division.
POINT ProjectWithSlopeOf(POINT a, POINT b, POINT r, POINT q);

class Line2 final : public Shape {
    friend class Line2Results;
    friend class Line2Editing;
    friend class Line2Values;
    friend class Line2Drawing;

public:
    // With the style defaults of the variant's family, P0 = P1 = the click and two points.
    Line2(std::int32_t variant, POINT first);
    static std::unique_ptr<Line2> MakeForRecord();

    std::int32_t variant() const { return variant_; }
    bool IsParallel4() const { return variant_ == kLine2Parallel4; }
    bool IsPerpendicular() const {
        return variant_ == kLine2Perpendicular4 || variant_ == kLine2Perpendicular3;
    }
    bool IsLengthPair() const { return variant_ == kLine2ProfileDegree || variant_ == kLine2FlatnessRatio; }
    // Sets the points and the count (tests and coordinate lists); the foot follows.
    void SetPoints(const std::vector<POINT>& points);
    // The centre line of pair 0 (P0..P3) or pair 1 (P4..P7) in image pixels.
    void CentreLine(int pair, PointD* a, PointD* b) const;
    // The foot of the perpendicular from P2 onto the line P0-P1 (the three-point perpendicular's
    // P3), rounded.
    POINT Foot() const;
    // The intersection of the two lines of a four-point perpendicular.
    bool Intersection(PointD* x) const;
    // Start and end of the distance line of the parallels (image pixels).
    bool DistanceLine(POINT* s, POINT* e) const;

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
    int GetCalibratedPoints(std::vector<PointD>* out) const override;

    POINT pt[8]{};
    std::int32_t pointCount = 0;
    BOOL measureLine = 0;
    LOGPEN measurePen;

private:
    void AdoptRoles();
    Line2();
    // The points moves and clamps use.
    int UsedPointCount() const;
    void UpdateFoot();
    // The point being placed after a click or move, constrained by the variant.
    void ConstrainPlaced(unsigned flags);
    bool SegmentPartHit(int segment, POINT p) const;
    // The points at the start of a handle drag, which a rotating (Control) drag turns from.
    POINT anchor_[8]{};

    std::int32_t variant_ = 0;
};
