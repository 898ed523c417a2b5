#pragma once
// Point: one position on the image shown as a cross; the position is the bounds with left = right
// and top = bottom.

#include "measure/objects/object_kind.h"
#include "measure/objects/shape.h"

class Point final : public Shape {
    friend class PointResults;
    friend class PointEditing;
    friend class PointValues;
    friend class PointDrawing;

public:
    // With the point tool's defaults from the measurement settings.
    explicit Point(POINT at);
    // What the record reader fills: only the label type comes from the settings.
    static std::unique_ptr<Point> MakeForRecord();

    POINT position() const { return {bounds.left, bounds.top}; }

    int GetDrawType() const override { return DT_POINT; }
    void GetGeometry(ShapeGeometry& out) const override;
    bool GetHitExtent(RECT* extent) const override;
    bool IsInRect(RECT r) const override;
    std::unique_ptr<Shape> CloneShape() const override;
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override;
    int GetCalibratedPoints(std::vector<PointD>* out) const override;

    std::int32_t size = 0; // half length of the cross arms, image pixels

private:
    void AdoptRoles();
    Point() : Shape(ObjectKind::Point) { AdoptRoles(); }
    void SetPosition(POINT p);
};
