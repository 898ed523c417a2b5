// Rect: editing: handles (eight for boxes, the points for lines), moves, handle drags that keep
// vertical and horizontal lines so, the third point of dimension lines, typed coordinates and the
// property pane's edits.

#include "measure/objects/rect_shape.h"

#include <algorithm>
#include <type_traits>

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
        return ToPointD(P2());
    if (i == 3 && IsLine3P())
        return ToPointD(third);
    return ToPointD(P1());
}

Qt::CursorShape Rect::GetHandleCursor(int i) const {
    if (IsLine() || IsLine3P())
        return Qt::SizeAllCursor;
    if (subtype_ == kRectArrow)
        return Shape::GetHandleCursor(i == 2 ? 5 : i);
    return Shape::GetHandleCursor(i);
}

// The third point of a dimension line inside the image stays inside; one already outside may go
// anywhere.
bool Rect::ClampOffset(POINT* offset) const {
    if (IsLine3P() && pointCount >= 3) {
        const RECT img = LayerImageRect();
        if (!ContainsInclusive(img, third))
            return true;
        offset->x = std::clamp(offset->x, img.left - third.x, img.right - third.x);
        offset->y = std::clamp(offset->y, img.top - third.y, img.bottom - third.y);
        if (offset->x == 0 && offset->y == 0)
            return false;
    }
    return Shape::ClampOffset(offset);
}

void Rect::ShiftBy(POINT offset) {
    Shape::ShiftBy(offset);
    if (IsLine3P() && pointCount >= 3) {
        third.x += offset.x;
        third.y += offset.y;
    }
}

void Rect::MoveAxisLineEnd(int i, POINT p, unsigned flags) {
    if (i == 1 || i == 2) {
        const bool vertical = subtype_ == kRectVLine;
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
    NotifyChanged(RefreshesRowOnly(flags));
}

void Rect::MoveHandle(int i, POINT p, unsigned flags) {
    if (subtype_ == kRectVLine || subtype_ == kRectHLine) {
        MoveAxisLineEnd(i, p, flags);
        return;
    }
    if (IsLine3P() && i == 3) {
        if (p.x != third.x || p.y != third.y) {
            Invalidate();
            third = p;
            Invalidate();
            NotifyChanged(RefreshesRowOnly(flags));
        }
        return;
    }
    // The second point of a line is the box's bottom-right corner.
    if (i == 2 && subtype_ > kRectEllipse)
        i = 5;
    Shape::MoveHandle(i, p, flags);
}

// While a line is drawn: flag 8 (Control) keeps it horizontal and flag 4 (Shift) vertical.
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
    NotifyChanged(RefreshesRowOnly(flags));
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
        return ApplyLabelType(item);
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
