// Rect: labels: the anchor of the name label by subtype, the value text by label type, and the two
// separate annotations (width and height of a rectangle, axes of an ellipse) with their hit tests
// and moves.

#include "measure/objects/rect_shape.h"
#include "measure/objects/rect_shape_roles.h"

#include "measure/objects/units.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

// Boxes put the name at their top left (an ellipse at its left middle); lines beside their middle,
// or with label position 1 above their first point.
int RectDrawing::GetLabelAnchor(QPoint* anchor) const {
    const Rect& shape = figure();
    const int d = MulDiv(4, Options().dpiX, 96); // the gap beside a line, 4 pixels at 96 dpi
    auto place = [&](long long x, long long y, int code) {
        *anchor = shape.ToView(x + shape.labelOffset.x, y + shape.labelOffset.y);
        return code;
    };
    const LONG cx = (shape.bounds.left + shape.bounds.right) / 2,
               cy = (shape.bounds.top + shape.bounds.bottom) / 2;
    switch (shape.subtype_) {
    case kRectRectangle:
    case kRectUnassigned:
        return place(std::min(shape.bounds.left, shape.bounds.right),
                     std::min(shape.bounds.top, shape.bounds.bottom), 2);
    case kRectEllipse:
        return place(std::min(shape.bounds.left, shape.bounds.right), cy, 5);
    case kRectLine:
    case kRectVLine:
    case kRectArrow:
        if (shape.labelPosition == 1)
            return place(shape.bounds.left, shape.bounds.top, 6);
        return place(cx + d, cy, 7);
    case kRectHLine:
        if (shape.labelPosition == 1)
            return place(shape.bounds.left, shape.bounds.top, 6);
        return place(cx, cy, 6);
    default: {
        if (shape.pointCount < 2)
            return 0;
        PointD f1, f2;
        if (shape.DimensionEnds(&f1, &f2))
            return place(std::lround((f1.x + f2.x) / 2) + d, std::lround((f1.y + f2.y) / 2), 7);
        return place(std::lround((double(shape.bounds.left) + shape.bounds.right) / 2) + d,
                     std::lround((double(shape.bounds.top) + shape.bounds.bottom) / 2), 7);
    }
    }
}

bool RectDrawing::HasSingleLabel() const {
    const Rect& shape = figure();
    return !((shape.subtype_ == kRectRectangle && shape.labelType == 10) ||
             (shape.subtype_ == kRectEllipse && shape.labelType == 5));
}

namespace {

struct Annotation {
    double value;   // image pixels
    long long x, y; // anchor in image pixels, offset included
    int code;
};

// A rectangle's width above the middle of its top edge and its height right of the middle of its
// right edge; an ellipse's vertical axis above its centre and its horizontal axis left of it.
void PlaceAnnotations(bool rectangle, RECT bounds, const POINT offsets[2], Annotation parts[2]) {
    const long long l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    const long long cx = (l + r) / 2, cy = (t + b) / 2;
    const POINT* o = offsets;
    if (rectangle) {
        parts[0] = {double(std::llabs(r - l)), cx + o[0].x, t + o[0].y, 6};
        parts[1] = {double(std::llabs(b - t)), r + o[1].x, cy + o[1].y, 9};
    } else {
        parts[0] = {double(std::llabs(b - t)), cx + o[0].x, (std::min(t, b) + cy) / 2 + o[0].y, 9};
        parts[1] = {double(std::llabs(r - l)), (std::min(l, r) + cx) / 2 + o[1].x, cy + o[1].y, 6};
    }
}

} // namespace

void Rect::DrawEllipseAxes(QPainter& painter) const {
    const long long l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    const long long cx = (l + r) / 2, cy = (t + b) / 2;
    const COLORREF c = Options().labelColor;
    painter.setPen(QPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), 0));
    painter.drawLine(ToView(l, cy), ToView(r, cy));
    painter.drawLine(ToView(cx, t), ToView(cx, b));
}

// Also the layout of the annotations for hit tests (layoutOnly), which needs the font's metrics.
void RectDrawing::DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) {
    Rect& shape = figure();
    if (HasSingleLabel())
        return;
    Annotation parts[2];
    PlaceAnnotations(shape.subtype_ == kRectRectangle, shape.bounds, shape.valueLabelOffset, parts);
    painter.save();
    painter.setFont(LabelFont());
    if (!layoutOnly && shape.subtype_ == kRectEllipse)
        shape.DrawEllipseAxes(painter);
    const ViewMapping m = shape.Mapping();
    const double scale = shape.GetUnitScale();
    for (int i = 0; i < 2; ++i) {
        QString text = FormatSingle(parts[i].value / scale);
        AppendLengthUnitText(text, shape.IsCalibrated());
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        if (size.width() < 1)
            continue;
        const QRect box = PlaceLabel(shape.ToView(parts[i].x, parts[i].y), parts[i].code, size);
        if (layoutOnly)
            shape.valueLabelRect[i] = box.translated(m.originX, m.originY);
        else
            DrawLabelBox(painter, box, parts[i].code, text, exportMode);
    }
    painter.restore();
}

// An arrow shows its name only.
bool RectDrawing::IsValueShown() const {
    return figure().subtype_ == kRectArrow ? false : IsNameShown();
}

namespace {

bool LengthText(const ShapeValues& s, QString* text) {
    s.FormatLength(text);
    AppendLengthUnitText(*text, s.figure().IsCalibrated());
    return true;
}

bool AreaText(const ShapeValues& s, QString* text) {
    s.FormatArea(text);
    AppendAreaUnitText(*text, s.figure().IsCalibrated());
    return true;
}

bool AreaAndPerimeterText(const ShapeValues& s, QString* text) {
    QString area, perimeter;
    AreaText(s, &area);
    LengthText(s, &perimeter);
    *text = area + QStringLiteral("; ") + perimeter;
    return true;
}

// The cached intensity when there is one; the image is read only when there is none yet.
bool MeanIntensityText(const ShapeValues& s, QString* text) {
    double v = s.figure().meanIntensity;
    if (v < 0 && !s.GetMeanIntensity(&v))
        return false;
    *text = FormatSingle(v);
    return true;
}

// Label types of a rectangle: 9 area, 3 perimeter, 14 both, 23 mean intensity.
bool RectangleValueText(const ShapeValues& s, QString* text) {
    switch (s.figure().labelType) {
    case 9:
        return AreaText(s, text);
    case 3:
        return LengthText(s, text);
    case 14:
        return AreaAndPerimeterText(s, text);
    case 23:
        return MeanIntensityText(s, text);
    default:
        return false;
    }
}

// Label types of an ellipse: 3 perimeter, 5 the axes (as annotations), 12 eccentricity, 14 area
// and perimeter, 23 mean intensity, any other the area.
bool EllipseValueText(const ShapeValues& s, QString* text) {
    switch (s.figure().labelType) {
    case 3:
        return LengthText(s, text);
    case 5:
        return false;
    case 12:
        s.FormatEccentricity(text);
        return !text->isEmpty();
    case 14:
        return AreaAndPerimeterText(s, text);
    case 23:
        return MeanIntensityText(s, text);
    default:
        return AreaText(s, text);
    }
}

} // namespace

bool RectDrawing::GetValueText(QString* text) const {
    const Rect& shape = figure();
    text->clear();
    if (shape.IsLine() || shape.IsLine3P())
        return LengthText(shape.Values(), text);
    if (shape.subtype_ == kRectRectangle)
        return RectangleValueText(shape.Values(), text);
    if (shape.subtype_ == kRectEllipse)
        return EllipseValueText(shape.Values(), text);
    return false;
}
