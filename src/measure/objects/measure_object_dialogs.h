#pragma once
// The dialogs of the measurement objects: the text of a text object and the length of a scale bar
// (in the current unit on a calibrated image, else in pixels). Offered through the module host by
// the property-pane module; the objects, the drawing tools and the Scale Bar command find it with
// ActiveModuleHost()->Find<MeasureObjectDialogs>().

#include <QString>

class Shape;

class MeasureObjectDialogs {
public:
    virtual ~MeasureObjectDialogs() = default;
    // The multi-line text dialog; true on OK with the text changed in place.
    virtual bool EditText(QString* text) = 0;
    // The length in a calibrated unit (0 for a new scale bar); true on OK with a length above 0.
    virtual bool AskScaleBarLength(double* metres) = 0;
    // The length in pixels, 10 to 10000 (100 proposed for a new scale bar); true on OK.
    virtual bool AskScaleBarPixels(int* pixels) = 0;
    // The object's own edit dialog: the text dialog of a text object, the length dialog of a scale
    // bar; true when the object changed. Other objects have none.
    virtual bool EditObject(Shape& shape) = 0;
};
