#pragma once
// Rect: every object defined by two points (rectangle, ellipse, lines, arrow) and the three-point
// lines, which show the distance of two points as a dimension line placed by a third point. The first
// point is bounds.left/top, the second bounds.right/bottom, never normalised.
//
// The figure and its roles (rect_shape_roles.h) are defined by responsibility: rect_shape.cpp (kinds,
// copies), rect_shape_values.cpp (measured values, result rows), rect_shape_labels.cpp,
// rect_shape_hit_test.cpp, rect_shape_editing.cpp (handles, moves, properties), rect_shape_drawing.cpp and
// rect_shape_serialization.cpp (the record's tail).

#include "measure/objects/arrow_line.h"
#include "measure/objects/shape.h"

#include <QColor>
#include <QPen>

enum RectSubtype : std::uint32_t {
    kRectRectangle = 0,
    kRectUnassigned = 1,
    kRectEllipse = 2,
    kRectLine = 3,
    kRectVLine = 4,
    kRectHLine = 5,
    kRectArrow = 6,
    kRectLine3P = 7,
    kRectVLine3P = 8,
    kRectHLine3P = 9,
};

class Rect final : public Shape {
    friend class RectResults;
    friend class RectEditing;
    friend class RectValues;
    friend class RectDrawing;

public:
    // With the defaults of the subtype from the measurement settings.
    Rect(std::uint32_t subtype, RECT bounds);
    // What the record reader fills: everything zero but the subtype, which the record supplies.
    static std::unique_ptr<Rect> MakeForRecord();

    std::uint32_t subtype() const { return subtype_; }
    bool IsLine() const { return subtype_ >= kRectLine && subtype_ <= kRectHLine; }
    bool IsLine3P() const { return subtype_ >= kRectLine3P && subtype_ <= kRectHLine3P; }
    POINT P1() const { return {bounds.left, bounds.top}; }
    POINT P2() const { return {bounds.right, bounds.bottom}; }
    // The two ends of the dimension line of a three-point line; false below three points.
    bool DimensionEnds(PointD* f1, PointD* f2) const;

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

    std::int32_t startArrow = 0;
    std::int32_t endArrow = 0;
    POINT third{0, 0};
    std::int32_t pointCount = 2;

private:
    void AdoptRoles();
    // The two ends in image pixels: the dimension line's for three-point lines, else the
    // bounding corners; false when a three-point line has none.
    bool PixelEnds(PointD* first, PointD* second) const;
    // Lines, arrows, rectangles and three-point lines report end points.
    bool HasEndPoints() const;
    explicit Rect(std::uint32_t subtype);
    void DrawLine3P(QPainter& painter, const QPen& linePen, const QPen& headPen) const;
    bool Line3PHit(POINT p) const;
    // Overshoot of the extension lines beyond the dimension line, in image pixels.
    static double Overshoot();
    // Whether the third point lies on the base line (no dimension line then).
    bool ThirdOnBase(PointD f1) const;
    // An image point in view coordinates, rounded as the view maps whole pixels.
    QPoint ToView(long long x, long long y) const;
    // The two axes through the centre in the label colour, under the axis annotations.
    void DrawEllipseAxes(QPainter& painter) const;
    // Vertical and horizontal lines: a dragged end stays on the line's axis.
    void MoveAxisLineEnd(int i, POINT p, unsigned flags);

    std::uint32_t subtype_;
};
