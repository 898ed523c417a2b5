#pragma once
// The one renderer of measurements into a picture, offered through the module host by the layer
// commands: Merge to Image, saving a picture with its measurements burned in, captured frames,
// reports and exports use it without knowing the image windows.

#include "image/packed_dib.h"
#include "measure/model/burn_in.h"

class LayerSet;

class RenderMeasurementImage {
public:
    virtual ~RenderMeasurementImage() = default;
    // The picture with the set's visible objects burned in, labels as the options say; empty when
    // the picture cannot be drawn on.
    virtual PackedDib Render(LayerSet& set, const PackedDib& picture, const BurnInOptions& options) = 0;
    // The label options for a picture of this width: asked in the export-options dialog when the
    // profile says so and the set holds objects, else the profile's. False when the user cancelled.
    virtual bool ChooseExportOptions(const LayerSet& set, int pictureWidth, BurnInOptions* options) = 0;
    // Render with the profile's label options for a picture of its width, asking nothing.
    virtual PackedDib RenderForExport(LayerSet& set, const PackedDib& picture) = 0;
    // ChooseExportOptions, then Render; empty and *cancelled set when the user cancelled.
    virtual PackedDib RenderAskingOptions(LayerSet& set, const PackedDib& picture, bool* cancelled) = 0;
};
