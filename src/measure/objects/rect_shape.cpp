#include "measure/objects/rect_shape.h"

#include "measure/objects/mean_intensity.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

struct SubtypeInfo {
    int objectKind;
    int drawType;
};

constexpr SubtypeInfo kSubtypes[10] = {
    {3, DT_RECT2}, {-1, DT_LINE},  {5, DT_ELLIPSE2P}, {2, DT_LINE},    {2, DT_VLINE},
    {2, DT_HLINE}, {18, DT_ARROW}, {2, DT_LINE3P},    {2, DT_VLINE3P}, {2, DT_HLINE3P},
};

bool RowOnlyFor(unsigned flags) {
    return (flags & (kMoveFlagEndDrag | kMoveFlagKeyboard)) == 0;
}

PointD ToD(POINT p) {
    return {double(p.x), double(p.y)};
}

RECT Normalised(RECT r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

bool Inside(RECT r, POINT p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

QString Tr(const char* key) {
    return lngx_string(key);
}

void DrawHead(QPainter& painter, QPoint tip, QPoint base, int ux, int uy, int style, const QPen& headPen) {
    const QPoint half(uy / 2, -ux / 2);
    const QPoint w1 = base + half, w2 = base - half;
    painter.setPen(headPen);
    if (style == 1 || style == 4) {
        painter.drawLine(w1, tip);
        painter.drawLine(w2, tip);
    }
    if (style == 2 || style == 5) {
        painter.setBrush(headPen.color());
        painter.drawPolygon(QPolygon({tip, w1, w2}));
        painter.setBrush(Qt::NoBrush);
    }
    if (style >= 3 && style <= 5)
        painter.drawLine(tip + half, tip - half);
}

} // namespace

void DrawArrowLine(QPainter& painter, QPoint from, QPoint to, int startStyle, int endStyle,
                   const QPen& linePen, const QPen& headPen) {
    const double dx = double(from.x()) - to.x(), dy = double(from.y()) - to.y();
    const int length = int(std::sqrt(dx * dx + dy * dy));
    if (length == 0)
        return;
    const int ux = int(16 * (long long)(from.x() - to.x()) / length);
    const int uy = int(16 * (long long)(from.y() - to.y()) / length);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(linePen);
    painter.drawLine(from, to);
    // The heads are 16 view pixels whatever the zoom.
    if (endStyle != 0)
        DrawHead(painter, to, to + QPoint(ux, uy), ux, uy, endStyle, headPen);
    if (startStyle != 0)
        DrawHead(painter, from, from - QPoint(ux, uy), ux, uy, startStyle, headPen);
    painter.restore();
}

// ---- construction ----

Rect::Rect(std::uint32_t subtype) : Shape(3), subtype_(subtype) {}

Rect::Rect(std::uint32_t subtype, RECT r) : Shape(3, r), subtype_(subtype) {
    auto takeStyle = [this](StyleGroup g, bool withFill) {
        const KindStyle& s = Options().style(g);
        labelType = s.label;
        pen = LOGPEN{s.pen.lopnStyle, {s.pen.lopnWidth.x, 0}, s.pen.lopnColor};
        if (withFill) {
            fillFlag = s.brushOn;
            brush.lbColor = s.brushColor;
        }
        return s;
    };
    switch (subtype) {
    case kRectRectangle:
        takeStyle(StyleGroup::Rectangle, true);
        break;
    case kRectEllipse:
        takeStyle(StyleGroup::Ellipse, true);
        break;
    case kRectLine:
    case kRectVLine:
    case kRectHLine: {
        const KindStyle s = takeStyle(StyleGroup::Line, false);
        labelPosition = s.labelPos;
        startArrow = s.arrow1;
        endArrow = s.arrow2;
        break;
    }
    case kRectArrow: {
        const KindStyle s = takeStyle(StyleGroup::Arrow, false);
        labelType = 11;
        pen.lopnStyle = 0;
        endArrow = s.arrow2;
        break;
    }
    case kRectLine3P:
    case kRectVLine3P:
    case kRectHLine3P: {
        const KindStyle s = takeStyle(StyleGroup::Line3P, false);
        startArrow = endArrow = s.arrow1;
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<Rect> Rect::MakeForRecord() {
    return std::unique_ptr<Rect>(new Rect(0));
}

int Rect::GetObjectKind() const {
    return subtype_ < 10 ? kSubtypes[subtype_].objectKind : -1;
}

int Rect::GetDrawType() const {
    return subtype_ < 10 ? kSubtypes[subtype_].drawType : DT_LINE;
}

void Rect::GetGeometry(ShapeGeometry& out) const {
    Shape::GetGeometry(out);
    switch (subtype_) {
    case kRectRectangle:
        out.kind = 3;
        break;
    case kRectEllipse:
        out.kind = 5;
        break;
    case kRectArrow:
        out.kind = 18;
        break;
    case kRectUnassigned:
        return;
    default:
        out.kind = 2;
        break;
    }
    out.x1 = bounds.left;
    out.y1 = bounds.top;
    out.x2 = bounds.right;
    out.y2 = bounds.bottom;
}

// ---- record ----

std::uint32_t Rect::GetSerializedSize() const {
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 28 + (IsLine3P() ? 8 : 0);
}

bool Rect::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    out.U32(subtype_);
    out.I32(startArrow);
    out.I32(endArrow);
    for (const POINT& o : valueLabelOffset) {
        out.I32(o.x);
        out.I32(o.y);
    }
    if (IsLine3P()) {
        out.I32(third.x - ox);
        out.I32(third.y - oy);
    }
    return true;
}

bool Rect::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    std::uint32_t sub = 0;
    std::int32_t start = 0, end = 0;
    POINT offsets[2]{{0, 0}, {0, 0}};
    POINT p3{0, 0};
    in.U32(&sub);
    // A subtype we do not know has a tail we cannot size: refuse it rather than misread.
    if (!in.ok() || sub > kRectHLine3P) {
        in.Fail();
        return false;
    }
    subtype_ = sub;
    if (version < 4)
        in.Skip(8);
    in.I32(&start);
    in.I32(&end);
    if (version >= 4)
        for (POINT& o : offsets) {
            in.I32(&o.x);
            in.I32(&o.y);
        }
    if (IsLine3P()) {
        in.I32(&p3.x);
        in.I32(&p3.y);
    }
    if (!in.ok())
        return false;
    if (IsLine()) {
        startArrow = std::clamp(start, 0, 5);
        endArrow = std::clamp(end, 0, 5);
    } else if (IsLine3P()) {
        startArrow = endArrow = std::clamp(start, 0, 2);
    } else if (subtype_ == kRectArrow) {
        endArrow = std::clamp(end, 0, 2);
    }
    valueLabelOffset[0] = offsets[0];
    valueLabelOffset[1] = offsets[1];
    if (IsLine3P()) {
        third = p3;
        pointCount = 3;
    }
    return true;
}

std::unique_ptr<Shape> Rect::CloneShape() const {
    auto c = std::unique_ptr<Rect>(new Rect(subtype_));
    c->CopyFrom(*this);
    c->startArrow = startArrow;
    c->endArrow = endArrow;
    c->valueLabelOffset[0] = valueLabelOffset[0];
    c->valueLabelOffset[1] = valueLabelOffset[1];
    c->pointCount = pointCount;
    c->third = third;
    return c;
}

void Rect::Translate(int dx, int dy) {
    Shape::Translate(dx, dy);
    third.x -= dx;
    third.y -= dy;
}

// ---- measured values ----

bool Rect::DimensionEnds(PointD* f1, PointD* f2) const {
    if (!IsLine3P() || pointCount < 3)
        return false;
    perpendicular_foot(P1(), P2(), third, f1, f2);
    return true;
}

bool Rect::ThirdOnBase(PointD f1) const {
    return std::hypot(f1.x - bounds.left, f1.y - bounds.top) < std::ldexp(1.0, -23);
}

int Rect::GetCalibratedPoints(std::vector<PointD>* out) const {
    const double s = GetUnitScale();
    out->clear();
    if (IsLine3P()) {
        PointD f1, f2;
        if (!DimensionEnds(&f1, &f2))
            return 0;
        *out = {{f1.x / s, f1.y / s}, {f2.x / s, f2.y / s}};
        return 2;
    }
    *out = {{bounds.left / s, bounds.top / s}, {bounds.right / s, bounds.bottom / s}};
    return 2;
}

bool Rect::GetArea(double* v) const {
    const double s = GetUnitScale();
    const double w = std::abs(double(bounds.right) - bounds.left) / s;
    const double h = std::abs(double(bounds.bottom) - bounds.top) / s;
    if (subtype_ == kRectRectangle) {
        *v = w * h;
        return true;
    }
    if (subtype_ == kRectEllipse) {
        *v = std::abs(w * h * std::numbers::pi / 4);
        return true;
    }
    return false;
}

bool Rect::GetLength(double* v) const {
    const double s = GetUnitScale();
    const double dx = std::abs(double(bounds.right) - bounds.left);
    const double dy = std::abs(double(bounds.bottom) - bounds.top);
    if (subtype_ == kRectRectangle) {
        *v = 2 * (dx / s + dy / s);
        return true;
    }
    if (subtype_ == kRectEllipse) {
        if (bounds.left == bounds.right)
            *v = 2 * dy / s;
        else if (bounds.top == bounds.bottom)
            *v = 2 * dx / s;
        else {
            // Ramanujan's second approximation of the perimeter.
            const double a = dx / (2 * s), b = dy / (2 * s);
            const double l = ((a - b) / (a + b)) * ((a - b) / (a + b));
            *v = std::numbers::pi * (a + b) * (1 + 3 * l / (10 + std::sqrt(4 - 3 * l)));
        }
        return true;
    }
    if (IsLine() || IsLine3P()) {
        *v = std::hypot(dx / s, dy / s);
        return true;
    }
    return false;
}

bool Rect::GetAngle(double* v) const {
    if (!IsLine() && !IsLine3P())
        return false;
    *v = LineInclination(P1(), P2());
    return true;
}

bool Rect::PixelEnds(PointD* first, PointD* second) const {
    if (IsLine3P())
        return DimensionEnds(first, second);
    *first = {double(bounds.left), double(bounds.top)};
    *second = {double(bounds.right), double(bounds.bottom)};
    return true;
}

bool Rect::HasEndPoints() const {
    return IsLine3P() || IsLine() || subtype_ == kRectRectangle || subtype_ == kRectArrow;
}

bool Rect::GetEndPoint1(PointD* v) const {
    PointD f1, f2;
    if (!HasEndPoints() || !PixelEnds(&f1, &f2))
        return false;
    const double s = GetUnitScale();
    *v = {f1.x / s, f1.y / s};
    return true;
}

bool Rect::GetEndPoint2(PointD* v) const {
    PointD f1, f2;
    if (!HasEndPoints() || !PixelEnds(&f1, &f2))
        return false;
    const double s = GetUnitScale();
    *v = {f2.x / s, f2.y / s};
    return true;
}

bool Rect::GetCenter(PointD* v) const {
    PointD f1, f2;
    if (!PixelEnds(&f1, &f2))
        return false;
    const double s = GetUnitScale();
    *v = {(f1.x + f2.x) / (2 * s), (f1.y + f2.y) / (2 * s)};
    return true;
}

bool Rect::GetRadiusPair(double* a, double* b) const {
    if (subtype_ != kRectEllipse)
        return false;
    const double s = GetUnitScale();
    *a = std::abs(double(bounds.right) - bounds.left) / (2 * s);
    *b = std::abs(double(bounds.bottom) - bounds.top) / (2 * s);
    return true;
}

bool Rect::GetWidth(double* v) const {
    if (subtype_ != kRectRectangle)
        return false;
    *v = std::abs(double(bounds.right) - bounds.left) / GetUnitScale();
    return true;
}

bool Rect::GetHeight(double* v) const {
    if (subtype_ != kRectRectangle)
        return false;
    *v = std::abs(double(bounds.bottom) - bounds.top) / GetUnitScale();
    return true;
}

bool Rect::GetEccentricity(double* v) const {
    if (subtype_ != kRectEllipse || bounds.left == bounds.right || bounds.top == bounds.bottom)
        return false;
    const double dx = double(bounds.right) - bounds.left, dy = double(bounds.bottom) - bounds.top;
    double q = (dx * dx) / (dy * dy);
    if (q > 1)
        q = (dy * dy) / (dx * dx);
    *v = std::sqrt(1 - q);
    return true;
}

bool Rect::GetMeanIntensity(double* v) const {
    if (!layer || !layer->Image())
        return false;
    if (subtype_ == kRectRectangle)
        return MeanIntensityInRect(*layer->Image(), Normalised(bounds), v);
    if (subtype_ == kRectEllipse)
        return MeanIntensityInEllipse(*layer->Image(), Normalised(bounds), v);
    return false;
}

// ---- labels ----

int Rect::GetLabelAnchor(QPoint* anchor) const {
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    const int d = MulDiv(4, Options().dpiX, 96);
    auto place = [&](long long x, long long y, int code) {
        *anchor = QPoint(MulDiv(int(x + labelOffset.x), m.r1, r2), MulDiv(int(y + labelOffset.y), m.r1, r2));
        return code;
    };
    const LONG cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
    switch (subtype_) {
    case kRectRectangle:
    case kRectUnassigned:
        return place(std::min(bounds.left, bounds.right), std::min(bounds.top, bounds.bottom), 2);
    case kRectEllipse:
        return place(std::min(bounds.left, bounds.right), cy, 5);
    case kRectLine:
    case kRectVLine:
    case kRectArrow:
        if (labelPosition == 1)
            return place(bounds.left, bounds.top, 6);
        return place(cx + d, cy, 7);
    case kRectHLine:
        if (labelPosition == 1)
            return place(bounds.left, bounds.top, 6);
        return place(cx, cy, 6);
    default: {
        if (pointCount < 2)
            return 0;
        PointD f1, f2;
        if (DimensionEnds(&f1, &f2))
            return place(std::lround((f1.x + f2.x) / 2) + d, std::lround((f1.y + f2.y) / 2), 7);
        return place(std::lround((double(bounds.left) + bounds.right) / 2) + d,
                     std::lround((double(bounds.top) + bounds.bottom) / 2), 7);
    }
    }
}

bool Rect::HasSingleLabel() const {
    return !((subtype_ == kRectRectangle && labelType == 10) || (subtype_ == kRectEllipse && labelType == 5));
}

void Rect::ResetValueLabelRects() {
    valueLabelRect[0] = valueLabelRect[1] = QRect();
}

namespace {

struct Annotation {
    double value;   // image pixels
    long long x, y; // anchor in image pixels, offset included
    int code;
};

} // namespace

void Rect::DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) {
    if (HasSingleLabel())
        return;
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    const long long l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    const long long cx = (l + r) / 2, cy = (t + b) / 2;
    const POINT* o = valueLabelOffset;
    Annotation parts[2];
    if (subtype_ == kRectRectangle) {
        parts[0] = {double(std::llabs(r - l)), cx + o[0].x, t + o[0].y, 6};
        parts[1] = {double(std::llabs(b - t)), r + o[1].x, cy + o[1].y, 9};
    } else {
        parts[0] = {double(std::llabs(b - t)), cx + o[0].x, (std::min(t, b) + cy) / 2 + o[0].y, 9};
        parts[1] = {double(std::llabs(r - l)), (std::min(l, r) + cx) / 2 + o[1].x, cy + o[1].y, 6};
    }
    const COLORREF c = Options().labelColor;
    const QColor colour(GetRValue(c), GetGValue(c), GetBValue(c));
    painter.save();
    painter.setFont(layer && layer->ExportFont() ? *layer->ExportFont() : Options().labelFont);
    if (!layoutOnly && subtype_ == kRectEllipse) {
        painter.setPen(QPen(colour, 0));
        auto view = [&](long long x, long long y) {
            return QPoint(MulDiv(int(x), m.r1, r2), MulDiv(int(y), m.r1, r2));
        };
        painter.drawLine(view(l, cy), view(r, cy));
        painter.drawLine(view(cx, t), view(cx, b));
    }
    const double scale = GetUnitScale();
    for (int i = 0; i < 2; ++i) {
        QString text = FormatSingle(parts[i].value / scale);
        AppendLengthUnitText(text, IsCalibrated());
        const QPoint anchor(MulDiv(int(parts[i].x), m.r1, r2), MulDiv(int(parts[i].y), m.r1, r2));
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        if (size.width() < 1)
            continue;
        const QRect box = PlaceLabel(anchor, parts[i].code, size);
        if (layoutOnly) {
            valueLabelRect[i] = box.translated(m.originX, m.originY);
            continue;
        }
        painter.setPen(colour);
        painter.drawText(box, AlignmentOf(parts[i].code) | Qt::TextSingleLine, text);
        if (IsSelected() && !exportMode) {
            QPen frame(QColor(0, 0, 255), 0, Qt::DotLine);
            painter.setPen(frame);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
        }
    }
    painter.restore();
}

bool Rect::HitTestLabel(QPoint client, int* which) const {
    for (int i = 0; i < 2; ++i) {
        const QRect& r = valueLabelRect[i];
        // Window rectangles exclude their right and bottom edges, as the name label's do.
        if (!r.isEmpty() && client.x() >= r.left() && client.x() < r.left() + r.width() &&
            client.y() >= r.top() && client.y() < r.top() + r.height()) {
            if (which)
                *which = i + 1;
            return true;
        }
    }
    return Shape::HitTestLabel(client, which);
}

void Rect::MoveLabel(POINT offset, int which) {
    if (which != 1 && which != 2) {
        Shape::MoveLabel(offset, which);
        return;
    }
    const QRect& r = valueLabelRect[which - 1];
    if (r.isEmpty())
        return;
    // The same rule as the name label: the annotation stays within the image's window rectangle.
    const ViewMapping m = Mapping();
    const double z = ZoomRatio();
    const RECT img = layer ? layer->ImageRect() : RECT{0, 0, 0, 0};
    const RECT limit{LONG(img.left * z) + m.originX, LONG(img.top * z) + m.originY,
                     LONG(img.right * z) + m.originX, LONG(img.bottom * z) + m.originY};
    const RECT box{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    if (!ClampLabelOffset(box, limit, &offset))
        return;
    Invalidate();
    valueLabelOffset[which - 1].x += offset.x;
    valueLabelOffset[which - 1].y += offset.y;
    Invalidate();
}

bool Rect::IsValueShown() const {
    return subtype_ == kRectArrow ? false : IsNameShown();
}

bool Rect::GetValueText(QString* text) const {
    text->clear();
    const bool cal = IsCalibrated();
    auto length = [&] {
        FormatLength(text);
        AppendLengthUnitText(*text, cal);
        return true;
    };
    auto area = [&] {
        FormatArea(text);
        AppendAreaUnitText(*text, cal);
        return true;
    };
    auto areaAndPerimeter = [&] {
        QString a, p;
        FormatArea(&a);
        AppendAreaUnitText(a, cal);
        FormatLength(&p);
        AppendLengthUnitText(p, cal);
        *text = a + QStringLiteral("; ") + p;
        return true;
    };
    auto mean = [&] {
        double v = meanIntensity;
        if (v < 0 && !GetMeanIntensity(&v))
            return false;
        *text = FormatSingle(v);
        return true;
    };
    if (IsLine() || IsLine3P())
        return length();
    if (subtype_ == kRectRectangle) {
        switch (labelType) {
        case 9:
            return area();
        case 3:
            return length();
        case 14:
            return areaAndPerimeter();
        case 23:
            return mean();
        default:
            return false;
        }
    }
    if (subtype_ == kRectEllipse) {
        switch (labelType) {
        case 3:
            return length();
        case 5:
            return false;
        case 12:
            FormatEccentricity(text);
            return !text->isEmpty();
        case 14:
            return areaAndPerimeter();
        case 23:
            return mean();
        default:
            return area();
        }
    }
    return false;
}

// ---- handles ----

int Rect::GetHandleCount() const {
    if (subtype_ <= kRectEllipse)
        return 8;
    if (IsLine3P())
        return pointCount;
    return 2;
}

PointD Rect::GetHandlePoint(int i) const {
    if (subtype_ <= kRectEllipse)
        return Shape::GetHandlePoint(i);
    if (i == 2)
        return ToD(P2());
    if (i == 3 && IsLine3P())
        return ToD(third);
    return ToD(P1());
}

Qt::CursorShape Rect::GetHandleCursor(int i) const {
    if (IsLine() || IsLine3P())
        return Qt::SizeAllCursor;
    if (subtype_ == kRectArrow)
        return Shape::GetHandleCursor(i == 2 ? 5 : i);
    return Shape::GetHandleCursor(i);
}

bool Rect::IsInRect(RECT r) const {
    if (!Shape::IsInRect(r))
        return false;
    if (IsLine3P() && pointCount >= 3)
        return Inside(Normalised(r), third);
    return true;
}

// ---- hit testing ----

double Rect::Overshoot() {
    return 7.0 * Options().dpiX / 96.0;
}

bool Rect::Line3PHit(POINT p) const {
    PointD f1, f2;
    if (!DimensionEnds(&f1, &f2))
        return false;
    const PointD a = ToD(P1()), b = ToD(P2());
    if (ThirdOnBase(f1))
        return SegmentHit(a, b, p);
    const double e = Overshoot() / std::hypot(f1.x - a.x, f1.y - a.y);
    const PointD end1{f1.x + (f1.x - a.x) * e, f1.y + (f1.y - a.y) * e};
    const PointD end2{f2.x + (f2.x - b.x) * e, f2.y + (f2.y - b.y) * e};
    return SegmentHit(a, end1, p) || SegmentHit(b, end2, p) || SegmentHit(f1, f2, p);
}

bool Rect::HitTest(POINT p) const {
    const double h0 = Options().hitSize / ZoomRatio();
    const int w = pen.lopnWidth.x;
    const RECT n = Normalised(bounds);
    switch (subtype_) {
    case kRectRectangle: {
        if (fillFlag) {
            const int half = w / 2;
            return Inside(RECT{n.left - half, n.top - half, n.right + half, n.bottom + half}, p);
        }
        const double h = std::max(w * 0.5, h0);
        const bool inOuter =
            p.x >= n.left - h && p.x <= n.right + h && p.y >= n.top - h && p.y <= n.bottom + h;
        const bool inInner =
            p.x >= n.left + h && p.x <= n.right - h && p.y >= n.top + h && p.y <= n.bottom - h;
        return inOuter && !inInner;
    }
    case kRectEllipse: {
        auto value = [&](double cx, double cy, double rx, double ry) {
            const double u = (p.x - cx) / rx, v = (p.y - cy) / ry;
            return u * u + v * v;
        };
        if (fillFlag) {
            const int half = w / 2;
            const double l = n.left - half, r = n.right + half, t = n.top - half, b = n.bottom + half;
            return value((l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2) <= 1;
        }
        if (n.left == n.right || n.top == n.bottom)
            return false;
        const double f = std::max(h0, double(w / 2));
        const double cx = (double(n.left) + n.right) / 2, cy = (double(n.top) + n.bottom) / 2;
        const double rx = (double(n.right) - n.left) / 2, ry = (double(n.bottom) - n.top) / 2;
        if (value(cx, cy, rx + f, ry + f) > 1)
            return false;
        if (rx - f < 0 || ry - f < 0)
            return true;
        return value(cx, cy, rx - f, ry - f) >= 1;
    }
    case kRectUnassigned:
        return false;
    default:
        if (IsLine3P())
            return Line3PHit(p);
        return SegmentHit(ToD(P1()), ToD(P2()), p);
    }
}

// ---- edits ----

bool Rect::ClampOffset(POINT* offset) const {
    if (IsLine3P() && pointCount >= 3) {
        const RECT img = layer ? layer->ImageRect() : RECT{0, 0, 0, 0};
        if (!Inside(img, third))
            return true;
        offset->x = std::clamp(offset->x, img.left - third.x, img.right - third.x);
        offset->y = std::clamp(offset->y, img.top - third.y, img.bottom - third.y);
        if (offset->x == 0 && offset->y == 0)
            return false;
    }
    return Shape::ClampOffset(offset);
}

void Rect::Move(POINT offset, unsigned flags) {
    if (offset.x == 0 && offset.y == 0)
        return;
    if (!ClampOffset(&offset))
        return;
    Invalidate();
    bounds.left += offset.x;
    bounds.right += offset.x;
    bounds.top += offset.y;
    bounds.bottom += offset.y;
    if (IsLine3P() && pointCount >= 3) {
        third.x += offset.x;
        third.y += offset.y;
    }
    Invalidate();
    NotifyChanged(RowOnlyFor(flags));
}

void Rect::MoveHandle(int i, POINT p, unsigned flags) {
    if (subtype_ == kRectVLine || subtype_ == kRectHLine) {
        const bool vertical = subtype_ == kRectVLine;
        if (i == 1 || i == 2) {
            LONG& mx = i == 1 ? bounds.left : bounds.right;
            LONG& my = i == 1 ? bounds.top : bounds.bottom;
            LONG& ox = i == 1 ? bounds.right : bounds.left;
            LONG& oy = i == 1 ? bounds.bottom : bounds.top;
            Invalidate();
            mx = p.x;
            my = p.y;
            if (flags & 8) {
                // Control shifts the whole line sideways.
                if (vertical)
                    ox = p.x;
                else
                    oy = p.y;
            } else if (vertical) {
                mx = ox;
            } else {
                my = oy;
            }
            Invalidate();
        }
        NotifyChanged(RowOnlyFor(flags));
        return;
    }
    if (IsLine3P() && i == 3) {
        if (p.x != third.x || p.y != third.y) {
            Invalidate();
            third = p;
            Invalidate();
            NotifyChanged(RowOnlyFor(flags));
        }
        return;
    }
    if (i == 2 && subtype_ > kRectEllipse)
        i = 5;
    Shape::MoveHandle(i, p, flags);
}

void Rect::TrackPoint(POINT p, unsigned flags) {
    if (IsLine3P() && pointCount >= 3) {
        if (p.x == third.x && p.y == third.y)
            return;
        Invalidate();
        third = p;
    } else {
        if (p.x == bounds.right && p.y == bounds.bottom && !(flags & kMoveFlagEndDrag))
            return;
        Invalidate();
        bounds.right = p.x;
        bounds.bottom = p.y;
        if (subtype_ == kRectHLine || subtype_ == kRectHLine3P || (flags & 8))
            bounds.bottom = bounds.top;
        else if (subtype_ == kRectVLine || subtype_ == kRectVLine3P || (flags & 4))
            bounds.right = bounds.left;
    }
    NotifyChanged(RowOnlyFor(flags));
}

bool Rect::AddPoint(POINT p, unsigned) {
    if (!IsLine3P() || pointCount != 2)
        return false;
    third = p;
    pointCount = 3;
    return true;
}

bool Rect::SetCoordinate(int i, POINT edited) {
    if (i == 2) {
        if (edited.x == third.x && edited.y == third.y)
            return false;
        Invalidate();
        third = edited;
        Invalidate();
        NotifyChanged(false);
        return true;
    }
    if (i > 2)
        return false;
    if ((subtype_ == kRectVLine || subtype_ == kRectHLine) && (i == 0 || i == 1)) {
        Invalidate();
        if (subtype_ == kRectVLine)
            (i == 0 ? bounds.top : bounds.bottom) = edited.y;
        else
            (i == 0 ? bounds.left : bounds.right) = edited.x;
        Invalidate();
        NotifyChanged(false);
        return true;
    }
    return Shape::SetCoordinate(i, edited);
}

// ---- results ----

void Rect::CollectResults(MeasureResults& r, bool useCache) {
    const MeasureOptions& o = Options();
    if (r.request & MeasureResults::kItems) {
        AddNameItem(r);
        if (subtype_ != kRectArrow)
            AddLabelTypeItem(r);
        if (subtype_ == kRectRectangle || subtype_ == kRectEllipse) {
            const KindStyle& s =
                o.style(subtype_ == kRectRectangle ? StyleGroup::Rectangle : StyleGroup::Ellipse);
            AddPenItems(r, s.pen.lopnColor);
            AddFillItems(r, s.brushColor);
        } else if (IsLine()) {
            r.AddRangeItem(28, labelPosition, 0, 1);
            AddPenItems(r, o.style(StyleGroup::Line).pen.lopnColor);
            r.AddRangeItem(6, startArrow, 0, 5);
            r.AddRangeItem(7, endArrow, 0, 5);
        } else if (subtype_ == kRectArrow) {
            r.AddRangeItem(1, pen.lopnWidth.x, 0, 8);
            r.AddColorItem(2, pen.lopnColor, o.style(StyleGroup::Arrow).pen.lopnColor);
            r.AddRangeItem(24, endArrow, 0, 1);
        } else if (IsLine3P()) {
            AddPenItems(r, o.style(StyleGroup::Line3P).pen.lopnColor);
            r.AddRangeItem(25, startArrow, 0, 2);
        }
    }
    if (r.request & MeasureResults::kRows) {
        if (subtype_ == kRectRectangle) {
            AddWidthRow(r);
            AddHeightRow(r);
            AddLengthRow(r, Tr("ids_perimeter"));
            AddAreaRow(r);
            AddMeanIntensityRow(r, useCache);
        } else if (subtype_ == kRectEllipse) {
            AddCenterRow(r, Tr("ids_sheet2"));
            QString axes;
            r.AddRow(Tr("ids_axes"), FormatDiameter(&axes) ? axes : QStringLiteral("NA"), 11);
            AddLengthRow(r, Tr("ids_perimeter"));
            AddAreaRow(r);
            AddEccentricityRow(r);
            AddMeanIntensityRow(r, useCache);
        } else if (IsLine() || IsLine3P()) {
            AddPixelPointRow(r, Tr("ids_sheet7"), P1());
            AddPixelPointRow(r, Tr("ids_sheet8"), P2());
            AddLengthRow(r, Tr("ids_sheet5"));
            AddSlopeRow(r, bounds.left - bounds.right, bounds.top - bounds.bottom);
            AddAngleRows(r);
        }
    }
    if (r.request & MeasureResults::kPointRefs) {
        if (IsLine3P()) {
            const QString f = Tr("ids_pointname");
            r.AddPointRef(f.arg(1), P1());
            r.AddPointRef(f.arg(2), P2());
            if (pointCount >= 3)
                r.AddPointRef(f.arg(3), third);
        } else {
            r.AddPointRef(Tr("ids_sheet7"), P1());
            r.AddPointRef(Tr("ids_sheet8"), P2());
        }
    }
    Shape::CollectResults(r, useCache);
}

bool Rect::ApplyProperty(const PropertyItem& item) {
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    auto setNotify = [this](auto& field, int value) {
        if (int(field) == value)
            return true;
        Invalidate();
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        NotifyEvent(MeasureEvent::ShapePropertyChanged);
        Invalidate();
        return true;
    };
    if (item.id == 17 && subtype_ != kRectArrow)
        return setNotify(labelType, item.values[1]);
    if (subtype_ == kRectRectangle || subtype_ == kRectEllipse)
        return ApplyPenProperty(item) || ApplyFillProperty(item);
    if (IsLine()) {
        if (item.id == 28)
            return ApplyLabelPosition(item);
        if (item.id == 6)
            return setNotify(startArrow, std::clamp(v, 0, 5));
        if (item.id == 7)
            return setNotify(endArrow, std::clamp(v, 0, 5));
        return ApplyPenProperty(item);
    }
    if (subtype_ == kRectArrow) {
        if (item.id == 24)
            return setNotify(endArrow, std::clamp(v, 0, 2));
        return ApplyPenProperty(item);
    }
    if (IsLine3P()) {
        if (item.id == 25) {
            endArrow = std::clamp(v, 0, 2);
            return setNotify(startArrow, endArrow);
        }
        return ApplyPenProperty(item);
    }
    return false;
}

// ---- drawing ----

void Rect::DrawLine3P(QPainter& painter, const QPen& linePen, const QPen& headPen) const {
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    auto view = [&](PointD p) {
        return QPoint(MulDiv(int(std::lround(p.x)), m.r1, r2), MulDiv(int(std::lround(p.y)), m.r1, r2));
    };
    const PointD a = ToD(P1()), b = ToD(P2());
    painter.setPen(linePen);
    if (pointCount == 2) {
        const RECT img = layer ? layer->ImageRect() : RECT{0, 0, 0, 0};
        if (a.x == b.x) {
            painter.drawLine(view({double(img.left), a.y}), view({double(img.right), a.y}));
            painter.drawLine(view({double(img.left), b.y}), view({double(img.right), b.y}));
        } else if (a.y == b.y) {
            painter.drawLine(view({a.x, double(img.top)}), view({a.x, double(img.bottom)}));
            painter.drawLine(view({b.x, double(img.top)}), view({b.x, double(img.bottom)}));
        } else {
            const double slope = (b.x - a.x) / (a.y - b.y);
            for (const PointD& q : {a, b})
                painter.drawLine(view({0, q.y - slope * q.x}),
                                 view({double(img.right), q.y + slope * (img.right - q.x)}));
        }
        DrawArrowLine(painter, view(a), view(b), startArrow, endArrow, linePen, headPen);
        return;
    }
    PointD f1, f2;
    if (!DimensionEnds(&f1, &f2))
        return;
    if (ThirdOnBase(f1)) {
        DrawArrowLine(painter, view(a), view(b), startArrow, endArrow, linePen, headPen);
        return;
    }
    const double e = Overshoot() / std::hypot(f1.x - a.x, f1.y - a.y);
    painter.drawLine(view(a), view({f1.x + (f1.x - a.x) * e, f1.y + (f1.y - a.y) * e}));
    painter.drawLine(view(b), view({f2.x + (f2.x - b.x) * e, f2.y + (f2.y - b.y) * e}));
    DrawArrowLine(painter, view(f1), view(f2), startArrow, endArrow, linePen, headPen);
}

void Rect::Draw(QPainter& painter, bool exportMode) {
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    const QPoint a(MulDiv(bounds.left, m.r1, r2), MulDiv(bounds.top, m.r1, r2));
    const QPoint b(MulDiv(bounds.right, m.r1, r2), MulDiv(bounds.bottom, m.r1, r2));
    const QPen linePen = CreateZoomedPen();
    QPen headPen = linePen;
    headPen.setStyle(Qt::SolidLine); // heads are never dashed
    painter.save();
    painter.setPen(linePen);
    if (fillFlag)
        painter.setBrush(
            QColor(GetRValue(brush.lbColor), GetGValue(brush.lbColor), GetBValue(brush.lbColor)));
    else
        painter.setBrush(Qt::NoBrush);
    const QRect box = QRect(a, b).normalized();
    switch (subtype_) {
    case kRectRectangle:
        painter.drawRect(box);
        break;
    case kRectEllipse:
        painter.drawEllipse(box);
        break;
    case kRectLine:
    case kRectVLine:
    case kRectHLine:
        DrawArrowLine(painter, a, b, startArrow, endArrow, linePen, headPen);
        break;
    case kRectArrow:
        DrawArrowLine(painter, a, b, 0, endArrow + 1, linePen, headPen);
        break;
    case kRectLine3P:
    case kRectVLine3P:
    case kRectHLine3P:
        if (pointCount >= 2)
            DrawLine3P(painter, linePen, headPen);
        break;
    default:
        break;
    }
    painter.restore();
    DrawLabel(painter, exportMode);
}
