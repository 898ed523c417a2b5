#pragma once
// Point: one position on the image shown as a cross; the position is the bounds with left = right
// and top = bottom.

#include "measure/objects/object_kind.h"
#include "measure/objects/shape.h"

class Point final : public Shape {
public:
    // With the point tool's defaults from the measurement settings.
    explicit Point(POINT at);
    // What the record reader fills: only the label type comes from the settings.
    static std::unique_ptr<Point> MakeForRecord();

    POINT position() const { return {bounds.left, bounds.top}; }

    int GetDrawType() const override { return DT_POINT; }
    void GetGeometry(ShapeGeometry& out) const override;
    void Draw(QPainter& painter, bool exportMode) override;
    int GetLabelAnchor(QPoint* anchor) const override;
    bool GetValueText(QString* text) const override;
    int GetHandleCount() const override { return 1; }
    void GetHandleRect(int i, PointD* topLeft, PointD* bottomRight) const override;
    bool HitTest(POINT p) const override;
    bool GetHitExtent(RECT* extent) const override;
    bool IsInRect(RECT r) const override;
    void MoveHandle(int i, POINT p, unsigned flags) override;
    Qt::CursorShape GetHandleCursor(int) const override { return Qt::SizeAllCursor; }
    std::unique_ptr<Shape> CloneShape() const override;
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override;
    int GetCalibratedPoints(std::vector<PointD>* out) const override;
    bool GetCenter(PointD* v) const override;
    void CollectResults(MeasureResults& results, bool useCache) override;
    bool SetCoordinate(int i, POINT edited) override;
    bool ApplyProperty(const PropertyItem& item) override;

    std::int32_t size = 0; // half length of the cross arms, image pixels

private:
    Point() : Shape(ObjectKind::Point) {}
    void SetPosition(POINT p);
};
