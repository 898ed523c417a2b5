#pragma once
// The one renderer of measurements into a picture, offered through the module host by the layer
// commands: Merge to Image uses it, and so can reports and exports that need the picture with its
// objects burned in, without knowing the image windows.

#include "image/packed_dib.h"
#include "measure/model/burn_in.h"

class LayerSet;

class RenderMeasurementImage {
public:
    virtual ~RenderMeasurementImage() = default;
    // The picture with the set's visible objects burned in, labels as the options say; empty when
    // the picture cannot be drawn on.
    virtual PackedDib Render(LayerSet& set, const PackedDib& picture, const BurnInOptions& options) = 0;
    // The same with the label size and weight the export options give a picture of its width.
    virtual PackedDib RenderForExport(LayerSet& set, const PackedDib& picture) = 0;
};
