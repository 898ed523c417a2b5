// Rect: editing: handles (eight for boxes, the points for lines), moves, handle drags that keep
// vertical and horizontal lines so, the third point of dimension lines, typed coordinates and the
// property pane's edits.

#include "measure/objects/rect_shape.h"
#include "measure/objects/rect_shape_roles.h"

#include <algorithm>
#include <type_traits>

// Boxes have eight handles, two-point lines and arrows two. A three-point line has as many as
// points placed, so its third handle appears once AddPoint has run.
int RectEditing::GetHandleCount() const {
    const Rect& shape = figure();
    if (shape.subtype_ <= kRectEllipse)
        return 8;
    if (shape.IsLine3P())
        return shape.pointCount;
    return 2;
}

// Handles count from 1: first point, second point, third point. Any other index on a line yields
// the first point; boxes leave the mapping to the base class.
PointD RectEditing::GetHandlePoint(int i) const {
    const Rect& shape = figure();
    if (shape.subtype_ <= kRectEllipse)
        return ShapeEditing::GetHandlePoint(i);
    if (i == 2)
        return ToPointD(shape.P2());
    if (i == 3 && shape.IsLine3P())
        return ToPointD(shape.third);
    return ToPointD(shape.P1());
}

Qt::CursorShape RectEditing::GetHandleCursor(int i) const {
    const Rect& shape = figure();
    if (shape.IsLine() || shape.IsLine3P())
        return Qt::SizeAllCursor;
    // The arrow's second handle is the bottom-right corner of the box, number 5 in the base class.
    // MoveHandle translates it the same way.
    if (shape.subtype_ == kRectArrow)
        return ShapeEditing::GetHandleCursor(i == 2 ? 5 : i);
    return ShapeEditing::GetHandleCursor(i);
}

// The third point of a dimension line inside the image stays inside; one already outside may go
// anywhere.
bool Rect::ClampOffset(POINT* offset) const {
    if (IsLine3P() && pointCount >= 3) {
        const RECT img = LayerImageRect();
        // The offset is accepted unchanged here, and the base class is not asked either.
        if (!ContainsInclusive(img, third))
            return true;
        // The third point lies inside, so the range contains 0 and the clamp can only shorten a
        // move. In an image from 0 to 100 with third.x = 90, an offset of 25 is cut to 10.
        offset->x = std::clamp(offset->x, img.left - third.x, img.right - third.x);
        offset->y = std::clamp(offset->y, img.top - third.y, img.bottom - third.y);
        // Nothing is left of the move, so the caller is told to drop it. Otherwise the base class
        // may limit the offset further.
        if (offset->x == 0 && offset->y == 0)
            return false;
    }
    return Shape::ClampOffset(offset);
}

void Rect::ShiftBy(POINT offset) {
    Shape::ShiftBy(offset);
    // Until the third point is placed, third holds no position worth moving.
    if (IsLine3P() && pointCount >= 3) {
        third.x += offset.x;
        third.y += offset.y;
    }
}

void Rect::MoveAxisLineEnd(int i, POINT p, unsigned flags) {
    if (i == 1 || i == 2) {
        const bool vertical = subtype_ == kRectVLine;
        // References into bounds: mx and my are the dragged end, ox and oy the other one, so each
        // assignment below changes the line directly.
        LONG& mx = i == 1 ? bounds.left : bounds.right;
        LONG& my = i == 1 ? bounds.top : bounds.bottom;
        LONG& ox = i == 1 ? bounds.right : bounds.left;
        LONG& oy = i == 1 ? bounds.bottom : bounds.top;
        Invalidate();
        mx = p.x;
        my = p.y;
        // Without Control the dragged end gets back the coordinate it shares with the other end.
        // On a vertical line at x = 50, a drag to (60,80) gives (50,80); with Control both ends
        // move to x = 60.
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

// Vertical and horizontal lines and the third point have their own handling; everything else
// becomes a corner drag in the base class.
void RectEditing::MoveHandle(int i, POINT p, unsigned flags) {
    Rect& shape = figure();
    if (shape.subtype_ == kRectVLine || shape.subtype_ == kRectHLine) {
        shape.MoveAxisLineEnd(i, p, flags);
        return;
    }
    if (shape.IsLine3P() && i == 3) {
        // A mouse event that does not move the point causes neither a repaint nor a notification.
        if (p.x != shape.third.x || p.y != shape.third.y) {
            shape.Invalidate();
            shape.third = p;
            shape.Invalidate();
            shape.NotifyChanged(RefreshesRowOnly(flags));
        }
        return;
    }
    // The second point of a line is the box's bottom-right corner.
    if (i == 2 && shape.subtype_ > kRectEllipse)
        i = 5;
    ShapeEditing::MoveHandle(i, p, flags);
}

// While a line is drawn: flag 8 (Control) keeps it horizontal and flag 4 (Shift) vertical.
void RectEditing::TrackPoint(POINT p, unsigned flags) {
    Rect& shape = figure();
    // Once AddPoint has taken the third point, the mouse moves that one and the base stays fixed.
    // Before that, it is the second end that follows.
    if (shape.IsLine3P() && shape.pointCount >= 3) {
        if (p.x == shape.third.x && p.y == shape.third.y)
            return;
        shape.Invalidate();
        shape.third = p;
    } else {
        // An unchanged position is skipped except at the end of a drag, which must still reach the
        // notification below.
        if (p.x == shape.bounds.right && p.y == shape.bounds.bottom && !(flags & kMoveFlagEndDrag))
            return;
        shape.Invalidate();
        shape.bounds.right = p.x;
        shape.bounds.bottom = p.y;
        // The second end takes over a coordinate of the first: from (10,10), a horizontal line
        // tracked to (80,14) ends at (80,10).
        if (shape.subtype_ == kRectHLine || shape.subtype_ == kRectHLine3P || (flags & 8))
            shape.bounds.bottom = shape.bounds.top;
        else if (shape.subtype_ == kRectVLine || shape.subtype_ == kRectVLine3P || (flags & 4))
            shape.bounds.right = shape.bounds.left;
    }
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

bool RectEditing::AddPoint(POINT p, unsigned) {
    Rect& shape = figure();
    // Only a three-point line that has exactly its two base points accepts another; false tells
    // the caller that no point was taken.
    if (!shape.IsLine3P() || shape.pointCount != 2)
        return false;
    shape.third = p;
    shape.pointCount = 3;
    return true;
}

// Indices count from 0 here, unlike the handles: 0 and 1 are the ends, 2 is the third point.
bool RectEditing::SetCoordinate(int i, POINT edited) {
    Rect& shape = figure();
    if (i == 2) {
        if (edited.x == shape.third.x && edited.y == shape.third.y)
            return false;
        shape.Invalidate();
        shape.third = edited;
        shape.Invalidate();
        shape.NotifyChanged(false);
        return true;
    }
    if (i > 2)
        return false;
    // Only the coordinate along the line is taken over, so the line keeps its direction. Typing
    // (70,30) for the first end of a vertical line sets its top to 30 and ignores the 70.
    if ((shape.subtype_ == kRectVLine || shape.subtype_ == kRectHLine) && (i == 0 || i == 1)) {
        shape.Invalidate();
        if (shape.subtype_ == kRectVLine)
            (i == 0 ? shape.bounds.top : shape.bounds.bottom) = edited.y;
        else
            (i == 0 ? shape.bounds.left : shape.bounds.right) = edited.x;
        shape.Invalidate();
        shape.NotifyChanged(false);
        return true;
    }
    return ShapeEditing::SetCoordinate(i, edited);
}

bool RectResults::ApplyProperty(const PropertyItem& item) {
    // An item with another kind of payload counts as 0 in the arrow edits below.
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    // Returns true even when the value is unchanged, because the item was recognised; only a real
    // change repaints and raises the event.
    auto setNotify = [this](auto& field, int value) {
        if (int(field) == value)
            return true;
        figure().Invalidate();
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        figure().NotifyEvent(MeasureEvent::ShapePropertyChanged);
        figure().Invalidate();
        return true;
    };
    // The arrow is left out because its label type is fixed when it is constructed.
    if (item.id == 17 && figure().subtype_ != kRectArrow)
        return ApplyLabelType(item);
    if (figure().subtype_ == kRectRectangle || figure().subtype_ == kRectEllipse)
        return ApplyPenProperty(item) || ApplyFillProperty(item);
    if (figure().IsLine()) {
        if (item.id == 28)
            return ApplyLabelPosition(item);
        if (item.id == 6)
            return setNotify(figure().startArrow, std::clamp(v, 0, 5));
        if (item.id == 7)
            return setNotify(figure().endArrow, std::clamp(v, 0, 5));
        return ApplyPenProperty(item);
    }
    if (figure().subtype_ == kRectArrow) {
        if (item.id == 24)
            return setNotify(figure().endArrow, std::clamp(v, 0, 2));
        return ApplyPenProperty(item);
    }
    if (figure().IsLine3P()) {
        if (item.id == 25) {
            // One item sets both heads. The end is written directly and the start goes through
            // setNotify, which compares the start alone and repaints for both, so it counts on the
            // two having been equal before.
            figure().endArrow = std::clamp(v, 0, 2);
            return setNotify(figure().startArrow, figure().endArrow);
        }
        return ApplyPenProperty(item);
    }
    return false;
}
