#pragma once
// ShapeEditing: the editing role of a measurement object: its handles (by default the eight of
// the bounding box), hit tests of the figure, its parts and its labels, the drawing tool's clicks,
// drags of handles, parts and labels, and typed coordinates. The figure owns it;
// it reads and moves the figure's geometry; the label layout it tests is the drawing role's.

#include "measure/objects/shape_state.h"

#include <Qt>

// Move flags that make a move refresh the summary rows too (not a drag step).
constexpr unsigned kMoveFlagEndDrag = 0x1000;
constexpr unsigned kMoveFlagKeyboard = 0x2000;
// A drag step refreshes only the object's own row; the summary rows wait for the end of the drag.
inline bool RefreshesRowOnly(unsigned moveFlags) {
    return (moveFlags & (kMoveFlagEndDrag | kMoveFlagKeyboard)) == 0;
}

class ShapeEditing {
public:
    explicit ShapeEditing(Shape& figure) : figure_(&figure) {}
    virtual ~ShapeEditing() = default;
    ShapeEditing(const ShapeEditing&) = delete;
    ShapeEditing& operator=(const ShapeEditing&) = delete;

    // The figure this role belongs to.
    const Shape& figure() const { return *figure_; }
    Shape& figure() { return *figure_; }

    // ---- handles: 1-based, by default the box's corners and edge middles clockwise from top left ----
    virtual int GetHandleCount() const { return 8; }
    virtual PointD GetHandlePoint(int i) const;
    virtual void GetHandleRect(int i, PointD* topLeft, PointD* bottomRight) const;
    virtual int HitTestHandle(POINT p, bool handlesShown) const;
    virtual Qt::CursorShape GetHandleCursor(int i) const;

    // ---- hit tests (image pixels; labels in client coordinates) ----
    virtual bool HitTest(POINT p) const;
    // The name label is 0, the value annotations 1 and 2.
    virtual bool HitTestLabel(QPoint client, int* which) const;
    // The part a click hits for MovePart (a circle of two, a list of a hollowness); -1: none.
    virtual int HitTestPart(POINT) const { return -1; }

    // ---- the drawing tool and drags ----
    virtual void TrackPoint(POINT, unsigned) {}
    // A click while drawing; true when the figure took the point.
    virtual bool AddPoint(POINT, unsigned) { return false; }
    virtual void BeginHandleDrag() {}
    virtual void MoveHandle(int i, POINT p, unsigned flags);
    // Clamps the offset, moves the geometry, repaints and tells the change.
    virtual void Move(POINT offset, unsigned flags);
    virtual void MovePart(POINT, int, unsigned) {}
    // Drags the name label (0) or a value annotation (1, 2) within the image's window rectangle.
    virtual void MoveLabel(POINT offset, int which);
    // A typed coordinate of defining point i; false when nothing changed.
    virtual bool SetCoordinate(int i, POINT edited);

    // Box test of a rectangle with the pen inflation (or without, for the scale bar).
    bool BoxHit(RECT r, POINT p, bool withPen = true) const;
    // Segment test: the box of the ends, then the distance to the line.
    bool SegmentHit(PointD a, PointD b, POINT p) const;

protected:
    // Clamps a move of a label (window coordinates) so that it stays within the image's window
    // rectangle; false when nothing of the move remains.
    bool ClampLabelMove(const QRect& label, POINT* offset) const;

private:
    Shape* figure_;
};

// The box hit-test rule with an explicit minimum extent (hit size over zoom) and pen half width.
bool BoxContains(RECT r, POINT p, double minExtent, int penHalf);
// Whether a label rectangle in window coordinates holds the point; as window rectangles do, it
// excludes its right and bottom edges. Never for an empty rectangle (a label not drawn).
bool WindowRectContains(const QRect& r, QPoint p);
