#pragma once
// ShapeState: a figure's geometry, the one part every role shares (see shape.h): what every
// measurement object holds (bounds, pens, label placement, name, cached intensities, the offsets of
// its value annotations), the services of the layer that owns it (calibration, selection, the view
// mapping, repaints and change notices), and where it lies on the image (its box, its points for
// the line profile and in calibrated units) and how it moves as a whole (shifts, the origin of a
// record, the clamp that keeps it on the image); those defaults, in shape_placement.cpp, read the
// bounds.

#include "measure/objects/byte_io.h"
#include "measure/objects/geometry.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/shape_owner.h"
#include "measure/objects/value_text.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <map>
#include <vector>

constexpr int kShapeNameUnits = 64;

class Shape;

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

class ShapeState {
public:
    virtual ~ShapeState() = default;
    ShapeState(const ShapeState&) = delete;
    ShapeState& operator=(const ShapeState&) = delete;

    virtual void ReleaseData() {}
    virtual int GetObjectKind() const { return storedKind_; }

    // Copies the common state (not the custom values; the label rectangles are emptied).
    void CopyFrom(const ShapeState& other);

    int storedKind() const { return storedKind_; }
    const QString& name() const { return name_; }
    // Keeps at most 63 units.
    void SetName(const QString& name);
    // The prefix group of the kind for automatic names (0: none).
    int GetAutoNameIndex() const;
    // The name, or an automatic one ("L1") when the object has none of its own.
    bool GetDisplayName(QString* name) const;

    // ---- where it lies and how it moves ----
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

    // ---- the owning layer's services (neutral without a layer) ----
    double GetUnitScale() const;
    bool IsCalibrated() const;
    bool IsSelected() const;
    void RedrawView();
    void Invalidate();
    void NotifyEvent(MeasureEvent code);
    void NotifyChanged(bool rowOnly);
    // Zoom ratio r1 / r2 of the view (1 without a layer).
    double ZoomRatio() const;
    ViewMapping Mapping() const;
    QPoint ImageToView(PointD p) const;
    // The rectangle objects may occupy (empty without a layer).
    RECT LayerImageRect() const;

    // ---- common state ----
    RECT bounds{0, 0, 0, 0};
    ShapeOwner* layer = nullptr;
    // The owner's last numbering of its list put this shape here (a hint it checks before use).
    mutable int layerPositionHint = -1;
    BOOL frameFlag = 0;
    LOGPEN pen;
    BOOL fillFlag = 0;
    LOGBRUSH brush;
    POINT labelOffset{0, 0};
    std::uint8_t labelType = 0;
    std::uint8_t labelPosition = 0;
    QRect labelRect; // client coordinates; empty when no label was drawn
    // Figures that show their values apart from the name label (at most two annotations): the
    // offsets the user dragged them by (kept in the figure's record) and their last layout in
    // client coordinates (empty when not shown).
    POINT valueLabelOffset[2]{{0, 0}, {0, 0}};
    QRect valueLabelRect[2];
    bool complete = false;
    double meanIntensity = -1.0;
    double secondMeanIntensity = -1.0;
    std::map<QString, QString> customValues;

    // Sets a property field from the property pane: a change is repainted and announced (event 13);
    // true either way, as a handled item is.
    template <typename Field, typename Value> bool SetProperty(Field& field, Value value) {
        if (field == Field(value))
            return true;
        Invalidate();
        field = Field(value);
        NotifyEvent(MeasureEvent::ShapePropertyChanged);
        Invalidate();
        return true;
    }

protected:
    // Shape sets the kind and binds itself.
    ShapeState() = default;

    // The object as its layer knows it.
    const Shape* Self() const { return self_; }
    Shape* Self() { return self_; }

    int storedKind_ = 0;
    QString name_;
    Shape* self_ = nullptr;
};

// Clamps a move of a box (an object or a label) so that it stays within the limit (or where it already
// reaches past it); false when nothing of the move remains.
bool ClampLabelOffset(RECT moving, RECT limit, POINT* offset);
