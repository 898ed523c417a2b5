#pragma once
// The Scale Bar command's model side: the bar's length is asked (in a calibrated unit on a
// calibrated image whose current unit has a factor, else in pixels) and a scale bar of the default
// style is added at an image point to the current layer, made first when there is none.

#include "platform/win32_types.h"

class LayerSet;
class MeasureObjectDialogs;

// True when a bar was added (and selected while the selection marks show); a cancelled dialog or a
// length not above zero adds nothing.
bool InsertScaleBar(LayerSet& set, POINT imagePoint, MeasureObjectDialogs& dialogs);
