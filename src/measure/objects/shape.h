#pragma once
// Shape: the polymorphic base of every measurement object drawn on an image (the figures: Point,
// Angle, Rect, Circle, Line2, Poly, Text, Scalebar). Its responsibilities are roles, each a class
// with the virtual operations of one concern and their defaults, stacked so that a role may use
// the ones beneath it:
//   ShapeState      the common state and the owning layer's services (shape_state.h)
//   ShapePlacement  geometry: where it lies, shifts, clamps, extents (shape_placement.h)
//   ShapeValues     measured quantities, their statistics and texts (shape_values.h)
//   ShapeEditing    handles, hit tests, the drawing tool's clicks, drags (shape_editing.h)
//   ShapeDrawing    the figure, handles, pens, names and labels (shape_drawing.h)
//   ShapeResults    result rows and property items (shape_results.h)
//   Shape           the kind, copies and the binary record (here)
// A figure derives from Shape and overrides only what differs from the defaults.
// Geometry is in image pixels; drawing goes through QPainter in view coordinates.

#include "measure/objects/shape_results.h"

#include <memory>

enum DrawType : int {
    DT_NONE = 0,
    DT_SELECT = 1,
    DT_POINT = 2,
    DT_ANGLE3 = 3,
    DT_ANGLE4 = 4,
    DT_LINE = 5,
    DT_RECT2 = 6,
    DT_ELLIPSE2P = 7,
    DT_POLY = 8,
    DT_TEXT = 9,
    DT_PARALLEL2 = 10,
    DT_VERTICAL4 = 11,
    DT_ARC = 12,
    DT_CIRCLE1 = 13,
    DT_CIRCLE2 = 14,
    DT_CIRCLE3 = 15,
    DT_ANNULUS = 16,
    DT_ANNULUS3 = 17,
    DT_VERTICAL3 = 18,
    DT_VLINE = 19,
    DT_HLINE = 20,
    DT_TWOCIRCLE3 = 21,
    DT_TWOCIRCLE1 = 22,
    DT_PARALLEL4 = 23,
    DT_CURVE1 = 24,
    DT_CURVE2 = 25,
    DT_ARROW = 26,
    DT_LINE3P = 27,
    DT_VLINE3P = 28,
    DT_HLINE3P = 29,
    DT_LINEMULTI = 30,
    DT_ELLIPSE5P = 31,
    DT_RECT3 = 32,
    DT_PROFILEDEGREE = 33,
    DT_CIRCLEHOLLOWNESS = 34,
    DT_POLYHOLLOWNESS = 35,
    DT_FLATNESSRATIO = 36,
    DT_MEAOBJ = 37,
    DT_SCALEBAR = 38,
};

// Record versions the readers accept and the one the writers produce.
constexpr int kRecordVersionMin = 1;
constexpr int kRecordVersion = 12;
// The version whose only change is 32-bit random-curve points; written only by files that need it.
constexpr int kWideCurveRecordVersion = 13;
// Bytes of the common part of a record by version.
int CommonRecordSize(int version);

class Shape : public ShapeResults {
public:
    explicit Shape(int storedKind) : ShapeResults(storedKind) {}
    Shape(int storedKind, RECT bounds) : ShapeResults(storedKind, bounds) {}
    ~Shape() override;

    virtual int GetDrawType() const = 0;
    // A new object of the same class with the same state (CopyFrom plus the class's own fields).
    virtual std::unique_ptr<Shape> CloneShape() const = 0;
    // A copy; with a layer it is appended there (and the layer owns it).
    Shape* Clone(ShapeOwner* layer) const;
    std::unique_ptr<Shape> CloneOwned() const { return CloneShape(); }
    // The figure's own dialog (a text's text, a scale bar's length); true when something changed.
    virtual bool ShowEditDialog() { return false; }

    // ---- the binary record ----
    virtual bool Serialize(ByteWriter& out, int originX, int originY) const;
    // Reads the rest of a record whose size and stored kind were already taken; `in` holds exactly
    // the record's remaining bytes.
    virtual bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version);
    virtual std::uint32_t GetSerializedSize() const = 0;
    // The lowest file version that can carry this object's record.
    virtual int RequiredRecordVersion() const { return kRecordVersion; }
};
