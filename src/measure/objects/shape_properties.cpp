// ShapeResults: the property pane's items common to the classes (name, label type, pen, fill) and the
// edits that come back from it. Items are numbered by the pane's fixed property ids.

#include "measure/objects/shape.h"

void ShapeResults::AddNameItem(MeasureResults& r) const {
    // The name the list shows: an automatic one ("L1") when the object has none of its own.
    QString shown;
    figure().GetDisplayName(&shown);
    r.AddTextItem(23, MakeTextCaption(shown, false));
}

void ShapeResults::AddLabelTypeItem(MeasureResults& r) const {
    r.items.push_back(
        {17, PropertyItem::Payload::Values, {figure().GetObjectKind(), int(figure().labelType), 0}, {}, {}});
}

void ShapeResults::AddPenItems(MeasureResults& r, COLORREF def) const {
    const Shape& shape = figure();
    r.AddRangeItem(1, shape.pen.lopnWidth.x, 0, 8);
    r.AddColorItem(2, shape.pen.lopnColor, def);
    r.AddRangeItem(3, int(shape.pen.lopnStyle), 0, 4);
}

void ShapeResults::AddFillItems(MeasureResults& r, COLORREF def) const {
    r.AddValueItem(4, figure().fillFlag);
    r.AddColorItem(5, figure().brush.lbColor, def);
}

namespace {

int ItemValue(const PropertyItem& item) {
    return item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
}

} // namespace

// Each applier answers true for the items it owns, changed or not, so that a class can chain them.
bool ShapeResults::ApplyLabelType(const PropertyItem& item) {
    return item.id == 17 && figure().SetProperty(figure().labelType, std::uint8_t(item.values[1]));
}

bool ShapeResults::ApplyPenProperty(const PropertyItem& item) {
    Shape& shape = figure();
    const int v = ItemValue(item);
    switch (item.id) {
    case 1:
        if (shape.pen.lopnWidth.x != v) {
            shape.Invalidate();
            shape.pen.lopnWidth.x = v;
            shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
            shape.Invalidate();
        }
        return true;
    case 2:
        if (shape.pen.lopnColor != COLORREF(v)) {
            shape.pen.lopnColor = COLORREF(v);
            shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
            shape.Invalidate();
        }
        return true;
    case 3:
        if (shape.pen.lopnStyle != UINT(v)) {
            shape.pen.lopnStyle = UINT(v);
            shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
            shape.Invalidate();
        }
        return true;
    default:
        return false;
    }
}

bool ShapeResults::ApplyFillProperty(const PropertyItem& item) {
    Shape& shape = figure();
    const int v = ItemValue(item);
    if (item.id == 4) {
        const BOOL flag = v ? 1 : 0;
        if (shape.fillFlag != flag) {
            shape.fillFlag = flag;
            shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
            shape.Invalidate();
        }
        return true;
    }
    if (item.id == 5) {
        if (shape.brush.lbColor != COLORREF(v)) {
            shape.brush.lbColor = COLORREF(v);
            shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
            shape.Invalidate();
        }
        return true;
    }
    return false;
}

bool ShapeResults::ApplyLabelPosition(const PropertyItem& item) {
    Shape& shape = figure();
    if (item.id != 28)
        return false;
    const std::uint8_t v = ItemValue(item) ? 1 : 0;
    if (shape.labelPosition != v) {
        shape.Invalidate();
        shape.labelPosition = v;
        shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
        shape.Invalidate();
    }
    return true;
}
