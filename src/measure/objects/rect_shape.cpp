// Rect: the subtypes and what they report of themselves (object kind, drawing tool, geometry for
// the profile plot), construction with the settings' defaults, copies and the view mapping.

#include "measure/objects/rect_shape.h"
#include "measure/objects/rect_shape_roles.h"

#include "measure/objects/object_kind.h"

namespace {

struct SubtypeInfo {
    int objectKind;
    int drawType;
};

// Indexed by the subtype; the unassigned subtype 1 has no object kind.
constexpr SubtypeInfo kSubtypes[10] = {
    {ObjectKind::Rectangle, DT_RECT2}, {ObjectKind::NoKind, DT_LINE}, {ObjectKind::Ellipse, DT_ELLIPSE2P},
    {ObjectKind::Line, DT_LINE},       {ObjectKind::Line, DT_VLINE},  {ObjectKind::Line, DT_HLINE},
    {ObjectKind::Arrow, DT_ARROW},     {ObjectKind::Line, DT_LINE3P}, {ObjectKind::Line, DT_VLINE3P},
    {ObjectKind::Line, DT_HLINE3P},
};

} // namespace

// The roles in which a Rect differs from the defaults.
void Rect::AdoptRoles() {
    // Each role is built on a reference to this object and serves it alone. A clone gets its own
    // set, because it too runs through a constructor.
    SetRole(std::make_unique<RectValues>(*this));
    SetRole(std::make_unique<RectEditing>(*this));
    SetRole(std::make_unique<RectDrawing>(*this));
    SetRole(std::make_unique<RectResults>(*this));
}

// Leaves the style as the base class sets it, for callers that fill the object afterwards:
// MakeForRecord and CloneShape. The base always receives Rectangle; the kind that counts comes
// from GetObjectKind.
Rect::Rect(std::uint32_t subtype) : Shape(ObjectKind::Rectangle), subtype_(subtype) {
    AdoptRoles();
}

Rect::Rect(std::uint32_t subtype, RECT r) : Shape(ObjectKind::Rectangle, r), subtype_(subtype) {
    AdoptRoles();
    // Applies what the style groups have in common and returns a copy of the group, from which
    // each case below takes its arrow and label settings. The pen width is only x, as LOGPEN
    // ignores y.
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
        // These two fixed values replace what takeStyle has just set, so they must follow it.
        labelType = 11;
        pen.lopnStyle = 0;
        endArrow = s.arrow2;
        break;
    }
    case kRectLine3P:
    case kRectVLine3P:
    case kRectHLine3P: {
        const KindStyle s = takeStyle(StyleGroup::Line3P, false);
        // Both ends of a dimension line share one head style, and the property edit keeps them
        // equal.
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
    // The subtype may come from a record, so it is checked before it indexes the table; being
    // unsigned, it needs no lower bound.
    return subtype_ < 10 ? kSubtypes[subtype_].objectKind : ObjectKind::NoKind;
}

int Rect::GetDrawType() const {
    return subtype_ < 10 ? kSubtypes[subtype_].drawType : DT_LINE;
}

void Rect::GetGeometry(ShapeGeometry& out) const {
    Shape::GetGeometry(out);
    switch (subtype_) {
    case kRectRectangle:
        out.kind = ObjectKind::Rectangle;
        break;
    case kRectEllipse:
        out.kind = ObjectKind::Ellipse;
        break;
    case kRectArrow:
        out.kind = ObjectKind::Arrow;
        break;
    // Leaves before the end points are written, so an unassigned subtype keeps what the base class
    // reported.
    case kRectUnassigned:
        return;
    default:
        out.kind = ObjectKind::Line;
        break;
    }
    // Copied in drawing order without sorting, so x1 may exceed x2. A three-point line reports its
    // base points here, not its dimension line.
    out.x1 = bounds.left;
    out.y1 = bounds.top;
    out.x2 = bounds.right;
    out.y2 = bounds.bottom;
}

std::unique_ptr<Shape> Rect::CloneShape() const {
    auto c = std::unique_ptr<Rect>(new Rect(subtype_));
    // The base copy covers the fields of Shape; those of Rect follow by hand, and a new one must
    // be added here or clones lose it.
    c->CopyFrom(*this);
    c->startArrow = startArrow;
    c->endArrow = endArrow;
    c->pointCount = pointCount;
    c->third = third;
    return c;
}

void Rect::Translate(int dx, int dy) {
    // The qualified call avoids Rect::ShiftBy, which would move a placed third point as well. With
    // third.x = 50 and dx = 20 the result is 30; through the override it would be shifted twice,
    // to 10.
    Shape::ShiftBy({-dx, -dy}); // the bounds only
    third.x -= dx;
    third.y -= dy;
}

QPoint Rect::ToView(long long x, long long y) const {
    const ViewMapping m = Mapping();
    // MulDiv returns -1 for a zero divisor, so 1 stands in for it. It also rounds to the nearest
    // pixel: 5 at a ratio of 3 to 2 is 7.5 and becomes 8.
    const int r2 = m.r2 ? m.r2 : 1;
    return QPoint(MulDiv(int(x), m.r1, r2), MulDiv(int(y), m.r1, r2));
}
