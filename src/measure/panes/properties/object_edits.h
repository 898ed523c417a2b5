#pragma once
// What the objects' own edit dialogs change: a text object's text and a scale bar's length (in
// metres on a calibrated image, else in pixels), each repainted and announced as a property
// change.

#include <QString>

class Text;
class Scalebar;

// True when the text changed.
bool SetObjectText(Text& text, const QString& value);
// Whether the scale bar's length is asked in a calibrated unit (the image is calibrated and the
// current unit has a factor) rather than in pixels.
bool ScaleBarUsesUnits(const Scalebar& bar);
// True when the length changed; the other length field is cleared.
bool SetScaleBarMetres(Scalebar& bar, double metres);
bool SetScaleBarPixels(Scalebar& bar, int pixels);
