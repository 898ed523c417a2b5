#pragma once
// What a shape sees of the layer that owns it. The layer and its layer set live in the measurement
// model above the objects, so the objects reach them only through this interface.

#include "measure/objects/measure_event_types.h"
#include "platform/win32_types.h"

#include <memory>
#include <vector>

class PackedDib;
class QFont;
class Shape;

// The view's mapping: view = image x r1 / r2; client = view + origin.
struct ViewMapping {
    int r1 = 1;
    int r2 = 1;
    int originX = 0;
    int originY = 0;
};

class ShapeOwner {
public:
    virtual ~ShapeOwner() = default;

    virtual double Calibration() const = 0; // pixels per metre of the layer set
    virtual const PackedDib* Image() const = 0;
    virtual RECT ImageRect() const = 0;
    virtual ViewMapping Mapping() const = 0;
    virtual bool IsVisible() const = 0;
    // Invalidates (and erases) the view and sets the set's modified flag.
    virtual void RepaintView() = 0;
    virtual void CallChangeCallback() = 0;
    virtual int LayerIndex() const = 0;
    virtual int IndexOfShape(const Shape* shape) const = 0;
    virtual std::vector<const Shape*> ShapesInOrder() const = 0;
    // 1 + the number of objects before the shape (all of them when it is not in the list) that
    // share its automatic-name group.
    virtual int AutoNameOrdinal(const Shape* shape, int nameGroup) const;
    virtual bool IsShapeSelected(const Shape* shape) const = 0;
    virtual void AddShape(std::unique_ptr<Shape> shape) = 0;
    // The font of labels while the set is drawn for an export; none otherwise.
    virtual const QFont* ExportFont() const = 0;
    virtual void BroadcastShapeEvent(MeasureEvent code, const ShapeChangeInfo& info) = 0;
    // The refresh after a change of geometry (list rows, property pane, application callback).
    virtual void NotifyShapeChanged(const Shape* shape, const ShapeChangeInfo& info) = 0;
};
