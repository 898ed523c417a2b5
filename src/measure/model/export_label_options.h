#pragma once
// The label font of measurements burned into an exported picture: a size relative to the picture's
// width (width x 16 / 1024 points at 100 %) scaled by a zoom of 25..400 %, and a weight. The zoom
// and the weight are kept in the profile's export options.

#include "measure/model/burn_in.h"

struct ExportLabelOptions {
    int defaultPointSize = 0; // width x 16 / 1024, fixed for the picture
    int zoom = 100;           // percent, 25..400
    int weight = 1;           // 0 normal, 1 bold, 2 heavy

    // The profile's zoom and weight for a picture of this width.
    static ExportLabelOptions ForWidth(int pictureWidth);
    int PointSize() const { return defaultPointSize * zoom / 100; }
    BurnInOptions ToBurnIn() const { return BurnInOptions{PointSize(), weight}; }
    // The zoom and weight go to the profile.
    void Store() const;
};

// Whether the export options are asked before burning measurements in.
bool AskExportOptionsFirst();
