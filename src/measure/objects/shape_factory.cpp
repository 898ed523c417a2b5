/*
 * Turns one binary record into a figure of the matching class. The frame is read first for its
 * size and stored kind; the kind selects a class, an object of it is made, and DeserializeRecord
 * fills it from the rest of the record. A rectangle kind is ambiguous, so the record's last bytes
 * decide there. Ownership passes to the caller; the object only points to its layer and is not
 * added to it here.
 */
#include "measure/objects/shape_factory.h"

#include "measure/objects/angle_shape.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/shape_record.h"
#include "measure/objects/text_shape.h"

#include <cstring>

namespace {

enum class KindClass { Point, Angle, RectOrPoly, Poly, Text, Line2, Circle, ScaleBar, Unknown };

KindClass ClassOfKind(std::int32_t kind) {
    switch (kind) {
    case ObjectKind::Point:
        return KindClass::Point;
    case ObjectKind::Angle:
        return KindClass::Angle;
    case ObjectKind::Rectangle:
        return KindClass::RectOrPoly;
    case ObjectKind::Ellipse:
    case ObjectKind::Polygon:
    case ObjectKind::RandomCurve:
    case ObjectKind::MultipointCurve:
    case ObjectKind::MultiSegmentLine:
    case ObjectKind::PolygonHollowness:
        return KindClass::Poly;
    case ObjectKind::Text:
        return KindClass::Text;
    case ObjectKind::Parallel:
    case ObjectKind::Vertical:
    case ObjectKind::ProfileDegree:
    case ObjectKind::FlatnessRatio:
        return KindClass::Line2;
    case ObjectKind::Circle:
    case ObjectKind::Arc:
    case ObjectKind::Annulus:
    case ObjectKind::TwoCircles:
    case ObjectKind::CircleHollowness:
        return KindClass::Circle;
    case ObjectKind::ScaleBar:
        return KindClass::ScaleBar;
    default:
        return KindClass::Unknown;
    }
}

// The tag is four bytes at the very end, and the size check keeps the pointer from landing before
// the start of a shorter or empty span.
bool EndsWithPolyTag(std::span<const std::uint8_t> record) {
    return record.size() >= 12 && std::memcmp(record.data() + record.size() - 4, "POLY", 4) == 0;
}

} // namespace

std::unique_ptr<Shape> CreateShapeFromRecord(ByteReader& in, int version, ShapeOwner* layer) {
    const std::size_t start = in.pos();
    RecordFrame frame;
    if (!ReadRecordFrame(in, &frame))
        return nullptr;
    // Peeks through a copy of the reader set back to the record's start, so that the tag test sees
    // the record to its end while the real cursor stays where the frame left it.
    const std::span<const std::uint8_t> whole = [&] {
        ByteReader copy = in;
        copy.Seek(start);
        return copy.Peek(frame.size);
    }();

    std::unique_ptr<Shape> shape;
    switch (ClassOfKind(frame.storedKind)) {
    case KindClass::Point:
        shape = Point::MakeForRecord();
        break;
    case KindClass::Angle:
        shape = Angle::MakeForRecord();
        break;
    case KindClass::RectOrPoly:
        if (EndsWithPolyTag(whole))
            shape = Poly::MakeForRecord(frame.storedKind);
        else
            shape = Rect::MakeForRecord();
        break;
    case KindClass::Poly:
        shape = Poly::MakeForRecord(frame.storedKind);
        break;
    case KindClass::Circle:
        shape = Circle::MakeForRecord();
        break;
    case KindClass::Line2:
        shape = Line2::MakeForRecord();
        break;
    case KindClass::Text:
        shape = Text::MakeForRecord();
        break;
    case KindClass::ScaleBar:
        shape = Scalebar::MakeForRecord();
        break;
    case KindClass::Unknown:
        return nullptr; // the cursor already stands behind the record
    }
    if (!layer)
        return nullptr;
    // Set before the fields are read, so that the figure can already reach its layer while
    // reading.
    shape->layer = layer;
    if (!DeserializeRecord(*shape, frame, version))
        return nullptr;
    // Clamped only now, since the stored label type and the kind it is checked against both come
    // from the filled object.
    shape->labelType = std::uint8_t(ClampLabelType(shape->labelType, shape->GetObjectKind()));
    return shape;
}
