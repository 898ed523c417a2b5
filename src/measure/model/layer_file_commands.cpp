#include "measure/model/layer_file_commands.h"

#include "measure/model/burn_in.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"

bool ExportMeasurementFile(const LayerSet& set, const QString& path) {
    return !path.isEmpty() && set.SaveToFile(path);
}

bool ImportMeasurementFile(LayerSet& set, const QString& path) {
    const double calibration = set.calibration();
    // Loading clears the set, which withdraws it as the active one; the window showing it is still
    // the active one.
    const bool active = ActiveLayerSet() == &set;
    const bool ok = set.LoadFromFile(path);
    set.SetCalibration(calibration);
    if (active)
        SetActiveLayerSet(&set);
    return ok;
}

PackedDib MergeMeasurementsIntoPicture(LayerSet& set, int pointSize, int weight) {
    const PackedDib* picture = set.image();
    if (!picture || set.CountShapes() <= 0)
        return {};
    return BurnMeasurementsInto(set, *picture, BurnInOptions{pointSize, weight});
}
