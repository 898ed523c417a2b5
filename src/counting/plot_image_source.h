#pragma once
// What the plots read of the active image window: its picture and its measurement layers. The
// module that owns the image windows stands behind it; the application hands it to the plots.

class LayerSet;
class PackedDib;
class QObject;

class PlotImageSource {
public:
    virtual ~PlotImageSource() = default;
    // The active image window (the profile follows it); null when none is active.
    virtual QObject* ActiveWindow() = 0;
    // Its picture and layers; null while it has none.
    virtual const PackedDib* ActiveImage() = 0;
    virtual LayerSet* ActiveLayers() = 0;
};
