// ShapeState: the common state, its copy, and the services of the owning layer (calibration,
// selection, repaints, change notices and the view mapping).

#include "measure/objects/shape.h"

#include "measure/objects/units.h"

#include <cmath>

void ShapeState::SetName(const QString& name) {
    // Leaves one unit of the fixed name field free, the field Serialize writes with
    // kShapeNameUnits.
    name_ = CutText(name, kShapeNameUnits - 1);
}

// Releases the old data first, then takes the common fields. The layer pointer is copied too, but
// the copy is not added to that layer's list.
void ShapeState::CopyFrom(const ShapeState& o) {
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
    valueLabelOffset[0] = o.valueLabelOffset[0];
    valueLabelOffset[1] = o.valueLabelOffset[1];
    // Label rectangles belong to the source's drawing, so the copy starts with empty ones.
    labelRect = QRect();
    valueLabelRect[0] = valueLabelRect[1] = QRect();
}

// ---- services ----

double ShapeState::GetUnitScale() const {
    return UnitScaleFor(layer ? layer->Calibration() : 0.0);
}

bool ShapeState::IsCalibrated() const {
    return IsCalibration(layer ? layer->Calibration() : 0.0);
}

bool ShapeState::IsSelected() const {
    return layer && layer->IsShapeSelected(Self());
}

void ShapeState::RedrawView() {
    if (layer)
        layer->RepaintView();
}

void ShapeState::Invalidate() {
    if (!layer)
        return;
    // A hidden layer needs no repaint, but the change callback still runs.
    if (layer->IsVisible())
        layer->RepaintView();
    layer->CallChangeCallback();
}

void ShapeState::NotifyEvent(MeasureEvent code) {
    const std::int32_t index = layer ? layer->IndexOfShape(Self()) : -1;
    // The info points at the local index, so it is valid only during the call.
    ShapeChangeInfo info{0, 1, layer ? layer->LayerIndex() : -1, 0, &index};
    if (layer)
        layer->BroadcastShapeEvent(code, info);
}

void ShapeState::NotifyChanged(bool rowOnly) {
    if (!layer)
        return;
    const std::int32_t index = layer->IndexOfShape(Self());
    ShapeChangeInfo info{rowOnly ? 1u : 0u, 1, layer->LayerIndex(), 0, &index};
    layer->NotifyShapeChanged(Self(), info);
}

ViewMapping ShapeState::Mapping() const {
    return layer ? layer->Mapping() : ViewMapping{};
}

double ShapeState::ZoomRatio() const {
    const ViewMapping m = Mapping();
    // r1 = 3 and r2 = 2 give 1.5; a zero r2 falls back to 1.
    return m.r2 ? double(m.r1) / double(m.r2) : 1.0;
}

QPoint ShapeState::ImageToView(PointD p) const {
    const double z = ZoomRatio();
    // The view origin is not added. Halves round away from zero: 5 at zoom 1.5 gives 8.
    return QPoint(int(std::lround(p.x * z)), int(std::lround(p.y * z)));
}

RECT ShapeState::LayerImageRect() const {
    // Without a layer the empty rectangle makes ClampOffset reduce every move to zero.
    return layer ? layer->ImageRect() : RECT{0, 0, 0, 0};
}
