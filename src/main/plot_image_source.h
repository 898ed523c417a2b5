#pragma once
// The plots' view of the active image: the image windows' active-document service.

#include "counting/plot_image_source.h"

class ActiveDocumentPlotSource final : public PlotImageSource {
public:
    QObject* ActiveWindow() override;
    const PackedDib* ActiveImage() override;
    LayerSet* ActiveLayers() override;
    bool ActiveIsLive() override;
    bool SampleLive(const std::vector<QPoint>& walk, ProfileSamples* samples) override;
};
