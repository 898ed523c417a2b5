// Shape: the common state, copies, and the services of the owning layer (calibration, selection,
// repaints, change notices and the view mapping). The other responsibilities are in shape_*.cpp.

#include "measure/objects/shape.h"

#include "measure/objects/units.h"

#include <cmath>

void ShapeGeometry::Clear() {
    points.clear();
    innerPoints.clear();
    name.clear();
}

Shape::Shape(int storedKind) : storedKind_(storedKind) {}

Shape::Shape(int storedKind, RECT r) : bounds(r), storedKind_(storedKind) {}

Shape::~Shape() {
    if (Tools().forgetToolShape)
        Tools().forgetToolShape(this);
}

void Shape::SetName(const QString& name) {
    name_ = CutText(name, kShapeNameUnits - 1);
}

void Shape::CopyFrom(const Shape& o) {
    ReleaseData();
    meanIntensity = o.meanIntensity;
    secondMeanIntensity = o.secondMeanIntensity;
    complete = o.complete;
    bounds = o.bounds;
    layer = o.layer;
    storedKind_ = o.storedKind_;
    frameFlag = o.frameFlag;
    pen = o.pen;
    fillFlag = o.fillFlag;
    brush = o.brush;
    labelOffset = o.labelOffset;
    labelType = o.labelType;
    labelPosition = o.labelPosition;
    name_ = o.name_;
    labelRect = QRect();
}

Shape* Shape::Clone(ShapeOwner* target) const {
    std::unique_ptr<Shape> copy = CloneShape();
    Shape* raw = copy.get();
    if (target) {
        target->AddShape(std::move(copy));
        return raw;
    }
    return copy.release();
}

// ---- services ----

double Shape::GetUnitScale() const {
    return UnitScaleFor(layer ? layer->Calibration() : 0.0);
}

bool Shape::IsCalibrated() const {
    return IsCalibration(layer ? layer->Calibration() : 0.0);
}

bool Shape::IsSelected() const {
    return layer && layer->IsShapeSelected(this);
}

void Shape::RedrawView() {
    if (layer)
        layer->RepaintView();
}

void Shape::Invalidate() {
    if (!layer)
        return;
    if (layer->IsVisible())
        layer->RepaintView();
    layer->CallChangeCallback();
}

void Shape::NotifyEvent(MeasureEvent code) {
    const std::int32_t index = layer ? layer->IndexOfShape(this) : -1;
    ShapeChangeInfo info{0, 1, layer ? layer->LayerIndex() : -1, 0, &index};
    if (layer)
        layer->BroadcastShapeEvent(code, info);
}

void Shape::NotifyChanged(bool rowOnly) {
    if (!layer)
        return;
    const std::int32_t index = layer->IndexOfShape(this);
    ShapeChangeInfo info{rowOnly ? 1u : 0u, 1, layer->LayerIndex(), 0, &index};
    layer->NotifyShapeChanged(this, info);
}

ViewMapping Shape::Mapping() const {
    return layer ? layer->Mapping() : ViewMapping{};
}

double Shape::ZoomRatio() const {
    const ViewMapping m = Mapping();
    return m.r2 ? double(m.r1) / double(m.r2) : 1.0;
}

QPoint Shape::ImageToView(PointD p) const {
    const double z = ZoomRatio();
    return QPoint(int(std::lround(p.x * z)), int(std::lround(p.y * z)));
}

RECT Shape::LayerImageRect() const {
    return layer ? layer->ImageRect() : RECT{0, 0, 0, 0};
}

// The base reports only the name; each class adds its kind and points.
void Shape::GetGeometry(ShapeGeometry& out) const {
    GetDisplayName(&out.name);
}
