#include "measure/objects/point_shape.h"

#include "measure/objects/object_kind.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QPainter>

#include <algorithm>

Point::Point(POINT at) : Shape(ObjectKind::Point, RECT{at.x, at.y, at.x, at.y}) {
    const KindStyle& s = Options().style(StyleGroup::Point);
    labelType = s.label;
    size = s.pointLength;
    pen = LOGPEN{s.pen.lopnStyle, {s.pen.lopnWidth.x, 0}, s.pen.lopnColor};
}

std::unique_ptr<Point> Point::MakeForRecord() {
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

void Point::Draw(QPainter& painter, bool exportMode) {
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    const int l = MulDiv(bounds.left - size, m.r1, r2), r = MulDiv(bounds.left + size, m.r1, r2);
    const int t = MulDiv(bounds.top - size, m.r1, r2), b = MulDiv(bounds.top + size, m.r1, r2);
    const int cx = l + (r - l) / 2, cy = t + (b - t) / 2;
    // The cross keeps the pen's own width at every zoom.
    const COLORREF c = pen.lopnColor;
    QPen qp(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    qp.setWidth(pen.lopnWidth.x > 1 ? pen.lopnWidth.x : 0);
    qp.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(qp);
    painter.drawLine(QPoint(cx, t), QPoint(cx, b));
    painter.drawLine(QPoint(l, cy), QPoint(r, cy));
    painter.restore();
    DrawLabel(painter, exportMode);
}

int Point::GetLabelAnchor(QPoint* anchor) const {
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    *anchor = QPoint(MulDiv(bounds.left + labelOffset.x, m.r1, r2),
                     MulDiv(bounds.top - size + labelOffset.y, m.r1, r2));
    return 6;
}

bool Point::GetValueText(QString* text) const {
    FormatCenter(text);
    AppendLengthUnitText(*text, IsCalibrated());
    return true;
}

void Point::GetHandleRect(int, PointD* tl, PointD* br) const {
    *tl = {double(bounds.left) - size, double(bounds.top) - size};
    *br = {double(bounds.left) + size, double(bounds.top) + size};
}

bool Point::HitTest(POINT p) const {
    return p.x >= bounds.left - size && p.x <= bounds.right + size && p.y >= bounds.top - size &&
           p.y <= bounds.bottom + size;
}

bool Point::GetHitExtent(RECT* extent) const {
    ExtentBox box;
    box.Add(bounds);
    *extent = box.Grown(std::abs(double(size)) + 1);
    return true;
}

bool Point::IsInRect(RECT r) const {
    return bounds.left - size >= r.left && bounds.right + size <= r.right && bounds.top - size >= r.top &&
           bounds.bottom + size <= r.bottom;
}

void Point::SetPosition(POINT p) {
    Invalidate();
    bounds = RECT{p.x, p.y, p.x, p.y};
    Invalidate();
}

void Point::MoveHandle(int, POINT p, unsigned flags) {
    p = ClampPointInto(LayerImageRect(), p);
    if (p.x == bounds.left && p.y == bounds.top)
        return;
    SetPosition(p);
    NotifyChanged(RefreshesRowOnly(flags));
}

bool Point::SetCoordinate(int, POINT edited) {
    if (edited.x == bounds.left && edited.y == bounds.top)
        return false;
    SetPosition(edited);
    NotifyChanged(false);
    return true;
}

std::unique_ptr<Shape> Point::CloneShape() const {
    auto c = std::unique_ptr<Point>(new Point());
    c->CopyFrom(*this);
    c->size = size;
    return c;
}

std::uint32_t Point::GetSerializedSize() const {
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 4;
}

bool Point::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    out.I32(size);
    return true;
}

bool Point::Deserialize(ByteReader& in, std::uint32_t recordSize, int version) {
    if (!Shape::Deserialize(in, recordSize, version))
        return false;
    return in.I32(&size);
}

int Point::GetCalibratedPoints(std::vector<PointD>* out) const {
    const double s = GetUnitScale();
    *out = {{bounds.left / s, bounds.top / s}};
    return 1;
}

bool Point::GetCenter(PointD* v) const {
    const double s = GetUnitScale();
    *v = {bounds.left / s, bounds.top / s};
    return true;
}

void Point::CollectResults(MeasureResults& r, bool useCache) {
    if (r.request & MeasureResults::kItems) {
        AddNameItem(r);
        AddLabelTypeItem(r);
        r.AddRangeItem(0, size, 2, 16);
        r.AddColorItem(2, pen.lopnColor, Options().style(StyleGroup::Point).pen.lopnColor);
    }
    if (r.request & MeasureResults::kRows)
        AddPixelPointRow(r, lngx_string("ids_position"), position());
    if (r.request & MeasureResults::kPointRefs)
        r.AddPointRef(QString(), position());
    Shape::CollectResults(r, useCache);
}

bool Point::ApplyProperty(const PropertyItem& item) {
    if (ApplyLabelType(item))
        return true;
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    switch (item.id) {
    case 0:
        if (v != size) {
            Invalidate();
            size = std::clamp(v, 2, 16);
        }
        break;
    case 2:
        pen.lopnColor = COLORREF(v);
        break;
    default:
        return false;
    }
    NotifyEvent(MeasureEvent::ShapePropertyChanged);
    Invalidate();
    return true;
}
