// ShapeResults: the property pane's items common to the classes (name, label type, pen, fill) and the
// edits that come back from it. Items are numbered by the pane's fixed property ids.

#include "measure/objects/shape.h"

void ShapeResults::AddNameItem(MeasureResults& r) const {
    // The name the list shows: an automatic one ("L1") when the object has none of its own.
    QString shown;
    GetDisplayName(&shown);
    r.AddTextItem(23, MakeTextCaption(shown, false));
}

void ShapeResults::AddLabelTypeItem(MeasureResults& r) const {
    r.items.push_back({17, PropertyItem::Payload::Values, {GetObjectKind(), int(labelType), 0}, {}, {}});
}

void ShapeResults::AddPenItems(MeasureResults& r, COLORREF def) const {
    r.AddRangeItem(1, pen.lopnWidth.x, 0, 8);
    r.AddColorItem(2, pen.lopnColor, def);
    r.AddRangeItem(3, int(pen.lopnStyle), 0, 4);
}

void ShapeResults::AddFillItems(MeasureResults& r, COLORREF def) const {
    r.AddValueItem(4, fillFlag);
    r.AddColorItem(5, brush.lbColor, def);
}

namespace {

int ItemValue(const PropertyItem& item) {
    return item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
}

} // namespace

// Each applier answers true for the items it owns, changed or not, so that a class can chain them.
bool ShapeResults::ApplyLabelType(const PropertyItem& item) {
    return item.id == 17 && SetProperty(labelType, std::uint8_t(item.values[1]));
}

bool ShapeResults::ApplyPenProperty(const PropertyItem& item) {
    const int v = ItemValue(item);
    switch (item.id) {
    case 1:
        if (pen.lopnWidth.x != v) {
            Invalidate();
            pen.lopnWidth.x = v;
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    case 2:
        if (pen.lopnColor != COLORREF(v)) {
            pen.lopnColor = COLORREF(v);
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    case 3:
        if (pen.lopnStyle != UINT(v)) {
            pen.lopnStyle = UINT(v);
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    default:
        return false;
    }
}

bool ShapeResults::ApplyFillProperty(const PropertyItem& item) {
    const int v = ItemValue(item);
    if (item.id == 4) {
        const BOOL flag = v ? 1 : 0;
        if (fillFlag != flag) {
            fillFlag = flag;
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    }
    if (item.id == 5) {
        if (brush.lbColor != COLORREF(v)) {
            brush.lbColor = COLORREF(v);
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    }
    return false;
}

bool ShapeResults::ApplyLabelPosition(const PropertyItem& item) {
    if (item.id != 28)
        return false;
    const std::uint8_t v = ItemValue(item) ? 1 : 0;
    if (labelPosition != v) {
        Invalidate();
        labelPosition = v;
        NotifyEvent(MeasureEvent::ShapePropertyChanged);
        Invalidate();
    }
    return true;
}
