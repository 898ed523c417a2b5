/*
 * Applies the values chosen in the edit dialogs of text objects and scale bars. Each setter
 * returns early when nothing would change, invalidates the object in its old state, stores the
 * value and then announces it, which invalidates the object again in its new state.
 */
#include "measure/panes/properties/object_edits.h"

#include "measure/objects/scalebar_shape.h"
#include "measure/objects/text_shape.h"
#include "measure/objects/units.h"

namespace {

void Announce(Shape& shape) {
    shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
    shape.Invalidate();
    // An object may have no layer, and then there is no callback to run.
    if (shape.layer)
        shape.layer->CallChangeCallback();
}

} // namespace

bool SetObjectText(Text& text, const QString& value) {
    if (text.text == value)
        return false;
    text.Invalidate();
    text.text = value;
    Announce(text);
    return true;
}

bool ScaleBarUsesUnits(const Scalebar& bar) {
    const int unit = CurrentLengthUnit();
    // The range test must precede the table lookup, as the unit is used as its index.
    return bar.IsCalibrated() && unit > 0 && unit < kUnitSlots &&
           LengthUnits()[std::size_t(unit)].unitsPerMetre > 0;
}

bool SetScaleBarMetres(Scalebar& bar, double metres) {
    // The pixel length must be 0 too: a bar with the same metres but 50 pixels still goes on, so
    // that the pixels are cleared.
    if (bar.lengthMetres == metres && bar.pixelLength == 0)
        return false;
    bar.Invalidate();
    bar.lengthMetres = metres;
    bar.pixelLength = 0;
    Announce(bar);
    return true;
}

bool SetScaleBarPixels(Scalebar& bar, int pixels) {
    if (bar.pixelLength == pixels && bar.lengthMetres == 0)
        return false;
    bar.Invalidate();
    bar.pixelLength = pixels;
    bar.lengthMetres = 0;
    Announce(bar);
    return true;
}
