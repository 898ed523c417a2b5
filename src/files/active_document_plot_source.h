#pragma once
// The plots' view of the active image: the picture and layers of the active document (the image
// windows' ActiveDocument service). A live window's pixels come from the camera module's service.

#include "counting/plot_image_source.h"

class ActiveDocumentPlotSource final : public PlotImageSource {
public:
    QObject* ActiveWindow() override;
    const PackedDib* ActiveImage() override;
    LayerSet* ActiveLayers() override;
};
