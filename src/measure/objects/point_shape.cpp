/*
 * Implements a point object, whose bounds have no extent and whose cross reaches size image pixels
 * to each side. The object holds the data and its record format, while four roles attached at
 * construction draw, edit, measure and report it. Dragging and coordinate edits both move it
 * through SetPosition and then notify; property edits change the fields directly and raise their
 * own event. In a record the common shape part comes first and the arm length follows it.
 */
#include "measure/objects/point_shape.h"
#include "measure/objects/point_shape_roles.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QPainter>

#include <algorithm>

// The roles in which a Point differs from the defaults.
void Point::AdoptRoles() {
    // Both constructors come through here, so a clone or a point read from a record has the same
    // roles as a drawn one.
    SetRole(std::make_unique<PointValues>(*this));
    SetRole(std::make_unique<PointEditing>(*this));
    SetRole(std::make_unique<PointDrawing>(*this));
    SetRole(std::make_unique<PointResults>(*this));
}

Point::Point(POINT at) : Shape(ObjectKind::Point, RECT{at.x, at.y, at.x, at.y}) {
    AdoptRoles();
    const KindStyle& s = Options().style(StyleGroup::Point);
    labelType = s.label;
    size = s.pointLength;
    pen = LOGPEN{s.pen.lopnStyle, {s.pen.lopnWidth.x, 0}, s.pen.lopnColor};
}

std::unique_ptr<Point> Point::MakeForRecord() {
    // The default constructor is private, which rules out make_unique. The arm length stays 0
    // until Deserialize reads it.
    auto p = std::unique_ptr<Point>(new Point());
    p->labelType = Options().style(StyleGroup::Point).label;
    return p;
}

void Point::GetGeometry(ShapeGeometry& out) const {
    Shape::GetGeometry(out);
    out.kind = ObjectKind::Point;
    out.x1 = bounds.left;
    out.y1 = bounds.top;
}

void PointDrawing::Draw(QPainter& painter, bool exportMode) {
    Point& shape = figure();
    const ViewMapping m = shape.Mapping();
    // Keeps the zoom ratio r1 / r2 from dividing by zero.
    const int r2 = m.r2 ? m.r2 : 1;
    // The ends are scaled first and the centre is taken halfway between them, so rounding cannot
    // make the arms unequal by more than a pixel. With left 100, size 8 and a ratio of 1 / 2, l is
    // 46, r is 54 and cx is 50.
    const int l = MulDiv(shape.bounds.left - shape.size, m.r1, r2),
              r = MulDiv(shape.bounds.left + shape.size, m.r1, r2);
    const int t = MulDiv(shape.bounds.top - shape.size, m.r1, r2),
              b = MulDiv(shape.bounds.top + shape.size, m.r1, r2);
    const int cx = l + (r - l) / 2, cy = t + (b - t) / 2;
    // The cross keeps the pen's own width at every zoom.
    const COLORREF c = shape.pen.lopnColor;
    QPen qp(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    // Width 0 is Qt's cosmetic pen, one device pixel wide under any painter transform.
    qp.setWidth(shape.pen.lopnWidth.x > 1 ? shape.pen.lopnWidth.x : 0);
    // A flat cap stops at the end point; a square one would lengthen each arm by half the pen
    // width.
    qp.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(qp);
    painter.drawLine(QPoint(cx, t), QPoint(cx, b));
    painter.drawLine(QPoint(l, cy), QPoint(r, cy));
    painter.restore();
    DrawLabel(painter, exportMode);
}

// The anchor is the tip of the upper arm plus the label offset. The offset is added before
// scaling, so it is in image pixels and grows with the zoom.
int PointDrawing::GetLabelAnchor(QPoint* anchor) const {
    const Point& shape = figure();
    const ViewMapping m = shape.Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    *anchor = QPoint(MulDiv(shape.bounds.left + shape.labelOffset.x, m.r1, r2),
                     MulDiv(shape.bounds.top - shape.size + shape.labelOffset.y, m.r1, r2));
    return 6;
}

bool PointDrawing::GetValueText(QString* text) const {
    figure().Values().FormatCenter(text);
    AppendLengthUnitText(*text, figure().IsCalibrated());
    return true;
}

// The only handle is the square around the whole cross, the same area that HitTest accepts, so the
// index is ignored.
void PointEditing::GetHandleRect(int, PointD* tl, PointD* br) const {
    const Point& shape = figure();
    *tl = {double(shape.bounds.left) - shape.size, double(shape.bounds.top) - shape.size};
    *br = {double(shape.bounds.left) + shape.size, double(shape.bounds.top) + shape.size};
}

// Accepts the full square, edges included, and not just the arms: a point at (100, 50) with size 8
// is hit for x 92 to 108 and y 42 to 58.
bool PointEditing::HitTest(POINT p) const {
    const Point& shape = figure();
    return p.x >= shape.bounds.left - shape.size && p.x <= shape.bounds.right + shape.size &&
           p.y >= shape.bounds.top - shape.size && p.y <= shape.bounds.bottom + shape.size;
}

bool Point::GetHitExtent(RECT* extent) const {
    // The absolute value keeps the box growing outwards for a negative size, and the extra 1
    // leaves a margin around the arms.
    ExtentBox box;
    box.Add(bounds);
    *extent = box.Grown(std::abs(double(size)) + 1);
    return true;
}

// The whole cross must fit, not just its centre; touching the edge of r still counts.
bool Point::IsInRect(RECT r) const {
    return bounds.left - size >= r.left && bounds.right + size <= r.right && bounds.top - size >= r.top &&
           bounds.bottom + size <= r.bottom;
}

void Point::SetPosition(POINT p) {
    // Called before and after the move, so that both the old and the new place repaint.
    Invalidate();
    bounds = RECT{p.x, p.y, p.x, p.y};
    Invalidate();
}

void PointEditing::MoveHandle(int, POINT p, unsigned flags) {
    Point& shape = figure();
    // Clamped before the comparison, so dragging on beyond the image edge, where the point already
    // rests, causes no repaint or notification.
    p = ClampPointInto(shape.LayerImageRect(), p);
    if (p.x == shape.bounds.left && p.y == shape.bounds.top)
        return;
    shape.SetPosition(p);
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

bool PointEditing::SetCoordinate(int, POINT edited) {
    Point& shape = figure();
    if (edited.x == shape.bounds.left && edited.y == shape.bounds.top)
        return false;
    shape.SetPosition(edited);
    shape.NotifyChanged(false);
    return true;
}

std::unique_ptr<Shape> Point::CloneShape() const {
    auto c = std::unique_ptr<Point>(new Point());
    c->CopyFrom(*this);
    // The arm length is a field of Point itself, so it is copied here beside the shared part.
    c->size = size;
    return c;
}

std::uint32_t Point::GetSerializedSize() const {
    // The 4 bytes are the arm length written by Serialize; a field added there must be counted
    // here too.
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 4;
}

bool Point::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    out.I32(size);
    return true;
}

bool Point::Deserialize(ByteReader& in, std::uint32_t recordSize, int version) {
    // Reads in the order Serialize writes: the common part must be consumed before the arm length.
    if (!Shape::Deserialize(in, recordSize, version))
        return false;
    return in.I32(&size);
}

int Point::GetCalibratedPoints(std::vector<PointD>* out) const {
    // Dividing by the unit scale turns pixels into units: at a scale of 4, a left of 100 gives 25.
    const double s = GetUnitScale();
    *out = {{bounds.left / s, bounds.top / s}};
    return 1;
}

bool PointValues::GetCenter(PointD* v) const {
    const Point& shape = figure();
    const double s = shape.GetUnitScale();
    *v = {shape.bounds.left / s, shape.bounds.top / s};
    return true;
}

void PointResults::CollectResults(MeasureResults& r, bool useCache) {
    Point& shape = figure();
    if (r.request & MeasureResults::kItems) {
        AddNameItem(r);
        AddLabelTypeItem(r);
        // Ids 0 and 2 are the ones ApplyProperty switches on, and its clamp repeats this range of
        // 2 to 16.
        r.AddRangeItem(0, shape.size, 2, 16);
        r.AddColorItem(2, shape.pen.lopnColor, Options().style(StyleGroup::Point).pen.lopnColor);
    }
    if (r.request & MeasureResults::kRows)
        AddPixelPointRow(r, lngx_string("ids_position"), shape.position());
    if (r.request & MeasureResults::kPointRefs)
        r.AddPointRef(QString(), shape.position());
    ShapeResults::CollectResults(r, useCache);
}

bool PointResults::ApplyProperty(const PropertyItem& item) {
    Point& shape = figure();
    // Label type edits are settled here and never reach the switch or the notification below it.
    if (ApplyLabelType(item))
        return true;
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    switch (item.id) {
    case 0:
        if (v != shape.size) {
            // Repaints the old extent while the old size is still known; shrinking from 16 to 4
            // would otherwise leave the arm ends on screen. The call after the switch covers the
            // new extent.
            shape.Invalidate();
            shape.size = std::clamp(v, 2, 16);
        }
        break;
    case 2:
        shape.pen.lopnColor = COLORREF(v);
        break;
    default:
        // An unknown id leaves before the notification, as nothing has changed.
        return false;
    }
    shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
    shape.Invalidate();
    return true;
}
