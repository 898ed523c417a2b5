#pragma once
// What the plots read of the active image window: its picture and its measurement layers. The
// active document stands behind the picture and layers (files/active_document_plot_source.h); the
// plots module adds a live window's pixels from the camera module.

#include <QPoint>

#include <vector>

class LayerSet;
struct ProfileSamples;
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
    // Whether the active window shows a camera's live frames (it holds no picture of its own).
    virtual bool ActiveIsLive() { return false; }
    // The active live window's newest frame at the walk points; false when it is no live window or
    // has no frame yet.
    virtual bool SampleLive(const std::vector<QPoint>&, ProfileSamples*) { return false; }
};
