#pragma once
// Shape: the polymorphic base of every measurement object drawn on an image (the figures: Point,
// Angle, Rect, Circle, Line2, Poly, Text, Scalebar). A figure is its geometry plus a few roles:
//   ShapeState      the geometry every role shares: the common state, the owning layer's
//                   services, where the figure lies, shifts, clamps, extents (shape_state.h)
//   ShapeValues     measured quantities, their statistics and texts (shape_values.h)
//   ShapeEditing    handles, hit tests, the drawing tool's clicks, drags (shape_editing.h)
//   ShapeDrawing    the figure, handles, pens, names and labels (shape_drawing.h)
//   ShapeResults    result rows and property items (shape_results.h)
//   Shape           the kind, copies and the binary record (here)
// Each role holds the virtual operations of one concern with their defaults, written once; the
// roles stand side by side over the geometry (a virtual base), none derives from another, and one
// reaches another only through the figure (Self()). A caller takes the role it needs
// (Values(), Editing(), Drawing(), Results(), or a parameter of that type). A figure derives from
// Shape and overrides only what differs from the defaults.
// Geometry is in image pixels; drawing goes through QPainter in view coordinates.

#include "measure/objects/draw_type.h"
#include "measure/objects/shape_drawing.h"
#include "measure/objects/shape_editing.h"
#include "measure/objects/shape_results.h"
#include "measure/objects/shape_values.h"

#include <memory>

// Record versions the readers accept and the one the writers produce.
constexpr int kRecordVersionMin = 1;
constexpr int kRecordVersion = 12;
// The version whose only change is 32-bit random-curve points; written only by files that need it.
constexpr int kWideCurveRecordVersion = 13;
// Bytes of the common part of a record by version.
int CommonRecordSize(int version);

class Shape : public ShapeValues, public ShapeEditing, public ShapeDrawing, public ShapeResults {
public:
    explicit Shape(int storedKind);
    Shape(int storedKind, RECT bounds);
    ~Shape() override;

    // ---- the roles, for callers that need one concern only ----
    const ShapeValues& Values() const { return *this; }
    ShapeValues& Values() { return *this; }
    const ShapeEditing& Editing() const { return *this; }
    ShapeEditing& Editing() { return *this; }
    const ShapeDrawing& Drawing() const { return *this; }
    ShapeDrawing& Drawing() { return *this; }
    const ShapeResults& Results() const { return *this; }
    ShapeResults& Results() { return *this; }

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
