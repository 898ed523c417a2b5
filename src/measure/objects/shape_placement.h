#pragma once
// ShapePlacement: the geometry role of a measurement object: where it lies on the image (its box,
// its points for the line profile and in calibrated units) and how it moves as a whole (shifts,
// the origin of a record, the clamp that keeps it on the image). The defaults read the bounds.

#include "measure/objects/shape_state.h"

#include <vector>

// What the line-profile plot reads of an object.
struct ShapeGeometry {
    int kind = 0;
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0; // end points (lines, arrows) or the bounds
    std::vector<POINT> points;
    std::vector<POINT> innerPoints;
    QString name;
    // Frees the point arrays and the name; the kind stays.
    void Clear();
};

class ShapePlacement : public ShapeState {
public:
    // The base reports only the name; each figure adds its kind and points.
    virtual void GetGeometry(ShapeGeometry& out) const;
    // The defining points in the current unit; 0 when the figure lists none.
    virtual int GetCalibratedPoints(std::vector<PointD>*) const { return 0; }
    // Moves the whole object by an offset already clamped: geometry only, nothing repainted or told.
    virtual void ShiftBy(POINT offset);
    // Records are written relative to an origin: moving the origin moves the object the other way
    // (by default as a shift does).
    virtual void Translate(int dx, int dy);
    // Narrows a move so that the object stays on the image; false when nothing of it remains.
    virtual bool ClampOffset(POINT* offset) const;
    // Whether the object lies wholly within a rectangle (a rubber-band selection).
    virtual bool IsInRect(RECT r) const;
    // A box in image pixels, pen included, holding every point HitTest takes once grown on each
    // side by twice the hit distance of the zoom plus 2 pixels (HitReach); false when the class
    // cannot bound its test (it is then tried at every point). A class that overrides HitTest
    // overrides this too.
    virtual bool GetHitExtent(RECT* extent) const;

    // How far past its extent an object's hit test reaches at this zoom (see GetHitExtent).
    static double HitReach(double zoomRatio);
    // The pen's reach past the geometry, for hit extents.
    double PenReach() const { return pen.lopnWidth.x / 2 + 1; }

protected:
    ShapePlacement() = default;
};

// Clamps a move of a box (an object or a label) so that it stays within the limit (or where it already
// reaches past it); false when nothing of the move remains.
bool ClampLabelOffset(RECT moving, RECT limit, POINT* offset);
