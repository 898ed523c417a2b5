#pragma once
// What the plots read of the active window: the picture and layers from the image windows' source,
// and a live window's pixels from the camera module's LiveWindowPixels service.

#include "counting/plot_image_source.h"

#include <functional>
#include <memory>

class LiveWindowPixels;

class LivePlotSource final : public PlotImageSource {
public:
    LivePlotSource(std::unique_ptr<PlotImageSource> documents, std::function<LiveWindowPixels*()> livePixels);

    QObject* ActiveWindow() override;
    const PackedDib* ActiveImage() override;
    LayerSet* ActiveLayers() override;
    bool ActiveIsLive() override;
    bool SampleLive(const std::vector<QPoint>& walk, ProfileSamples* samples) override;

private:
    std::unique_ptr<PlotImageSource> documents_;
    std::function<LiveWindowPixels*()> livePixels_;
};
