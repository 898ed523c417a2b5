#pragma once
// Angle: the three-point angle (first point, vertex, third point) and the four-point angle between
// the lines p0-p1 and p2-p3. The bounds of Shape are not used.

#include "measure/objects/object_kind.h"
#include "measure/objects/shape.h"

class Angle final : public Shape {
    friend class AngleResults;
    friend class AngleEditing;
    friend class AngleValues;
    friend class AngleDrawing;

public:
    // A new angle from the tool: both first points at the click, two points entered.
    Angle(bool fourPoint, POINT click);
    // What the record reader fills: a three-point angle with three zero points.
    static std::unique_ptr<Angle> MakeForRecord();

    bool IsFourPoint() const { return variant == 1; }
    bool IsFinished() const { return count >= (IsFourPoint() ? 4 : 3); }
    // Where the two lines of a finished four-point angle cross; false for parallel lines.
    bool Intersection(PointD* at) const;

    int GetDrawType() const override { return IsFourPoint() ? DT_ANGLE4 : DT_ANGLE3; }
    void GetGeometry(ShapeGeometry& out) const override;
    bool GetHitExtent(RECT* extent) const override;
    bool IsInRect(RECT r) const override;
    bool ClampOffset(POINT* offset) const override;
    void ShiftBy(POINT offset) override;
    std::unique_ptr<Shape> CloneShape() const override;
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override { return IsFourPoint() ? 232 : 222; }
    int GetCalibratedPoints(std::vector<PointD>* out) const override;

    POINT p[3]{{0, 0}, {0, 0}, {0, 0}};
    std::int32_t count = 3;
    std::uint8_t variant = 0;
    POINT p3{0, 0};
    std::uint8_t arrow = 0;

private:
    void AdoptRoles();
    Angle() : Shape(ObjectKind::Angle) { AdoptRoles(); }
    // The entered points, p3 last for a four-point angle with four points.
    std::vector<POINT> EnteredPoints() const;
    bool IntersectionInImage(PointD* at) const;
};
