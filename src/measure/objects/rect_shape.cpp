// Rect: the subtypes and what they report of themselves (object kind, drawing tool, geometry for
// the profile plot), construction with the settings' defaults, copies and the view mapping.

#include "measure/objects/rect_shape.h"

namespace {

struct SubtypeInfo {
    int objectKind;
    int drawType;
};

// Indexed by the subtype; the unassigned subtype 1 has no object kind.
constexpr SubtypeInfo kSubtypes[10] = {
    {3, DT_RECT2}, {-1, DT_LINE},  {5, DT_ELLIPSE2P}, {2, DT_LINE},    {2, DT_VLINE},
    {2, DT_HLINE}, {18, DT_ARROW}, {2, DT_LINE3P},    {2, DT_VLINE3P}, {2, DT_HLINE3P},
};

} // namespace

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

QPoint Rect::ToView(long long x, long long y) const {
    const ViewMapping m = Mapping();
    const int r2 = m.r2 ? m.r2 : 1;
    return QPoint(MulDiv(int(x), m.r1, r2), MulDiv(int(y), m.r1, r2));
}
