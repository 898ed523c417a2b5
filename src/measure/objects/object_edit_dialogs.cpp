// The objects' own edit dialogs, reached through the measurement objects' dialogs service: a text
// object's text and a scale bar's length. Without the service (no window) nothing opens.

#include "measure/objects/geometry.h"
#include "measure/objects/measure_object_dialogs.h"
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/text_shape.h"
#include "measure/objects/units.h"
#include "measure/objects/value_text.h"
#include "platform/module_host.h"

namespace {

MeasureObjectDialogs* Dialogs() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Find<MeasureObjectDialogs>() : nullptr;
}

// The old place and the new one repaint; the panes and the list hear of the change.
void AnnounceChange(Shape& shape) {
    shape.NotifyEvent(MeasureEvent::ShapePropertyChanged);
    shape.Invalidate();
}

} // namespace

bool Text::SetText(const QString& value) {
    if (text == value)
        return false;
    Invalidate();
    text = value;
    AnnounceChange(*this);
    return true;
}

bool Text::ShowEditDialog() {
    MeasureObjectDialogs* dialogs = Dialogs();
    QString value = text;
    return dialogs && dialogs->EditText(&value) && SetText(value);
}

bool AsksCalibratedLength(double pixelsPerMetre) {
    const int unit = CurrentLengthUnit();
    return IsCalibration(pixelsPerMetre) && unit > 0 && unit < kUnitSlots &&
           LengthUnits()[std::size_t(unit)].unitsPerMetre > 0;
}

bool Scalebar::SetLengthMetres(double metres) {
    // A NaN differs from everything, so it is never taken for "unchanged".
    if (lengthMetres == metres && pixelLength <= 0)
        return false;
    Invalidate();
    lengthMetres = metres;
    pixelLength = -1;
    AnnounceChange(*this);
    return true;
}

bool Scalebar::SetPixelLength(std::int32_t pixels) {
    if (pixelLength == pixels && lengthMetres == 0)
        return false;
    Invalidate();
    pixelLength = pixels;
    lengthMetres = 0;
    AnnounceChange(*this);
    return true;
}

// A bar keeps its kind: a pixel bar is edited in pixels, a metric one in a unit while the image
// is calibrated (an uncalibrated image could not draw a metric length, so it is asked in pixels).
bool Scalebar::ShowEditDialog() {
    MeasureObjectDialogs* dialogs = Dialogs();
    if (!dialogs)
        return false;
    if (pixelLength < 1 && IsCalibrated()) {
        double metres = lengthMetres;
        return dialogs->AskScaleBarLength(&metres) && metres > kDblEpsilon && SetLengthMetres(metres);
    }
    int pixels = pixelLength > 0 ? pixelLength : 100;
    return dialogs->AskScaleBarPixels(&pixels) && SetPixelLength(pixels);
}
