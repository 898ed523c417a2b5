#include "measure/model/scale_bar_insert.h"

#include "measure/model/layer_set.h"
#include "measure/objects/geometry.h"
#include "measure/objects/measure_object_dialogs.h"
#include "measure/objects/scalebar_shape.h"

#include <memory>

namespace {

// The layer the bar goes to: the current one, else layer 0, else a new unnamed layer.
CLayer* TargetLayer(LayerSet& set) {
    if (!set.currentLayer()) {
        if (set.layers().empty())
            set.AddLayer(nullptr);
        else
            set.SetCurrentLayer(0);
    }
    return set.currentLayer();
}

} // namespace

bool InsertScaleBar(LayerSet& set, POINT imagePoint, MeasureObjectDialogs& dialogs) {
    int pixels = 100;
    double metres = 0;
    if (AsksCalibratedLength(set.calibration())) {
        if (!dialogs.AskScaleBarLength(&metres) || !(metres > kDblEpsilon))
            return false;
        pixels = -1;
    } else if (!dialogs.AskScaleBarPixels(&pixels) || pixels < 1) {
        return false;
    }
    if (!TargetLayer(set))
        return false;
    auto bar = std::make_unique<Scalebar>(imagePoint, pixels, metres);
    Scalebar* added = bar.get();
    set.AddShapeToCurrentLayer(std::move(bar));
    // Announced as a drawn object is: added, then finished.
    FinishShape(added, true);
    if (set.selection().marksShown && !set.selection().Contains(added))
        set.selection().Select(added);
    return true;
}
