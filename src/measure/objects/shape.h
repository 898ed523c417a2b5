#pragma once
// Shape: the polymorphic base of every measurement object drawn on an image (the figures: Point,
// Angle, Rect, Circle, Line2, Poly, Text, Scalebar). A figure is its geometry plus four role objects
// it owns:
//   ShapeState      the geometry: the common state, the owning layer's services, where the
//                   figure lies, shifts, clamps, extents (shape_state.h)
//   Shape           the kind, copies and the binary record (here)
//   ShapeValues     measured quantities, their statistics and texts (shape_values.h)
//   ShapeEditing    handles, hit tests, the drawing tool's clicks, drags (shape_editing.h)
//   ShapeDrawing    the figure, handles, pens, names and labels (shape_drawing.h)
//   ShapeResults    result rows and property items (shape_results.h)
// Each role is a class of its own holding one concern's virtual operations with their defaults,
// written once; it reaches the geometry and the other roles through its figure (figure()). Shape
// holds the default roles; a figure kind hands over its own role subclass (FigureRole, in
// <kind>_shape_roles.h) only where it differs. A caller takes the role it needs: Values(),
// Editing(), Drawing(), Results(), or a parameter of that type.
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

class Shape : public ShapeState {
public:
    explicit Shape(int storedKind);
    Shape(int storedKind, RECT bounds);
    ~Shape() override;

    // ---- the roles, for callers that need one concern only ----
    const ShapeValues& Values() const { return values_ ? *values_ : defaultValues_; }
    ShapeValues& Values() { return values_ ? *values_ : defaultValues_; }
    const ShapeEditing& Editing() const { return editing_ ? *editing_ : defaultEditing_; }
    ShapeEditing& Editing() { return editing_ ? *editing_ : defaultEditing_; }
    const ShapeDrawing& Drawing() const { return drawing_ ? *drawing_ : defaultDrawing_; }
    ShapeDrawing& Drawing() { return drawing_ ? *drawing_ : defaultDrawing_; }
    const ShapeResults& Results() const { return results_ ? *results_ : defaultResults_; }
    ShapeResults& Results() { return results_ ? *results_ : defaultResults_; }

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

protected:
    // A figure's constructor hands over the roles in which it differs from the defaults.
    void SetRole(std::unique_ptr<ShapeValues> values) { values_ = std::move(values); }
    void SetRole(std::unique_ptr<ShapeEditing> editing) { editing_ = std::move(editing); }
    void SetRole(std::unique_ptr<ShapeDrawing> drawing) { drawing_ = std::move(drawing); }
    void SetRole(std::unique_ptr<ShapeResults> results) { results_ = std::move(results); }

private:
    // Each role holds only the figure; a copy of the figure makes its own (CloneShape). The
    // defaults live in the figure, so that making one allocates only the roles of its own kind.
    ShapeValues defaultValues_{*this};
    ShapeEditing defaultEditing_{*this};
    ShapeDrawing defaultDrawing_{*this};
    ShapeResults defaultResults_{*this};
    // A kind's own roles; null where it keeps the default.
    std::unique_ptr<ShapeValues> values_;
    std::unique_ptr<ShapeEditing> editing_;
    std::unique_ptr<ShapeDrawing> drawing_;
    std::unique_ptr<ShapeResults> results_;
};

// The base of a figure's own role: the role's defaults, with the figure at its own type.
template <typename Role, typename Figure> class FigureRole : public Role {
public:
    explicit FigureRole(Figure& figure) : Role(figure) {}

    const Figure& figure() const { return static_cast<const Figure&>(Role::figure()); }
    Figure& figure() { return static_cast<Figure&>(Role::figure()); }
};
