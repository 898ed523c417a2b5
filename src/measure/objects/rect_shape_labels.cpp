// Rect: labels: the anchor of the name label by subtype, the value text by label type, and the two
// separate annotations (width and height of a rectangle, axes of an ellipse) with their hit tests
// and moves.

#include "measure/objects/rect_shape.h"

#include "measure/objects/units.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

// Boxes put the name at their top left (an ellipse at its left middle); lines beside their middle,
// or with label position 1 above their first point.
int Rect::GetLabelAnchor(QPoint* anchor) const {
    const int d = MulDiv(4, Options().dpiX, 96); // the gap beside a line, 4 pixels at 96 dpi
    auto place = [&](long long x, long long y, int code) {
        *anchor = ToView(x + labelOffset.x, y + labelOffset.y);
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
void Rect::DrawValueLabels(QPainter& painter, bool layoutOnly, bool exportMode) {
    if (HasSingleLabel())
        return;
    Annotation parts[2];
    PlaceAnnotations(subtype_ == kRectRectangle, bounds, valueLabelOffset, parts);
    painter.save();
    painter.setFont(LabelFont());
    if (!layoutOnly && subtype_ == kRectEllipse)
        DrawEllipseAxes(painter);
    const ViewMapping m = Mapping();
    const double scale = GetUnitScale();
    for (int i = 0; i < 2; ++i) {
        QString text = FormatSingle(parts[i].value / scale);
        AppendLengthUnitText(text, IsCalibrated());
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
        if (size.width() < 1)
            continue;
        const QRect box = PlaceLabel(ToView(parts[i].x, parts[i].y), parts[i].code, size);
        if (layoutOnly)
            valueLabelRect[i] = box.translated(m.originX, m.originY);
        else
            DrawLabelBox(painter, box, parts[i].code, text, exportMode);
    }
    painter.restore();
}

// An arrow shows its name only.
bool Rect::IsValueShown() const {
    return subtype_ == kRectArrow ? false : IsNameShown();
}

namespace {

bool LengthText(const ShapeValues& s, QString* text) {
    s.FormatLength(text);
    AppendLengthUnitText(*text, s.IsCalibrated());
    return true;
}

bool AreaText(const ShapeValues& s, QString* text) {
    s.FormatArea(text);
    AppendAreaUnitText(*text, s.IsCalibrated());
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
    double v = s.meanIntensity;
    if (v < 0 && !s.GetMeanIntensity(&v))
        return false;
    *text = FormatSingle(v);
    return true;
}

// Label types of a rectangle: 9 area, 3 perimeter, 14 both, 23 mean intensity.
bool RectangleValueText(const ShapeValues& s, QString* text) {
    switch (s.labelType) {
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
    switch (s.labelType) {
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

bool Rect::GetValueText(QString* text) const {
    text->clear();
    if (IsLine() || IsLine3P())
        return LengthText(*this, text);
    if (subtype_ == kRectRectangle)
        return RectangleValueText(*this, text);
    if (subtype_ == kRectEllipse)
        return EllipseValueText(*this, text);
    return false;
}
