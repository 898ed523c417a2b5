#pragma once
// Burning measurements into a picture: the objects of a layer set drawn into a copy of the picture
// at the picture's own scale, for exports and captures that carry the measurements in their pixels.
// No widgets: the drawing goes through QPainter on a QImage.

#include "image/packed_dib.h"

class LayerSet;

// The label font of the burnt-in labels; the face is the measurement settings' label face.
struct BurnInOptions {
    int labelPointSize = 0; // converted to pixels at the measurement settings' DPI
    int labelWeight = 0;    // 0 normal, 1 bold, 2 black
    // Where the picture's top-left pixel lies in the image the objects were drawn on: a cut-out
    // of a larger frame gets its objects moved with it.
    int pictureLeft = 0;
    int pictureTop = 0;
};

// A 24-bit bottom-up copy of the picture with the set's objects drawn in as for an export (every
// layer, no selection marks or frames), keeping the picture's resolution fields. The calibration
// the labels are written in and the image rectangle are the set's own, as its view set them for
// the picture it shows. Hidden layers stay out; deep colour is drawn on its 8-bit-per-sample copy.
// The set's view mapping is put back afterwards. Empty for a top-down picture and for pixel kinds it
// cannot draw on; the picture itself is never changed.
PackedDib BurnMeasurementsInto(LayerSet& set, const PackedDib& picture, const BurnInOptions& options);
