/*
 * Makes a view's layer set the active one and produces the serialized image of a set that has only
 * a calibration. Activation keeps the last view and set pair in g_last, so that a repeated call
 * can skip FindLayerSet. Both blob functions share one helper, which serializes a temporary set or
 * only asks for its size.
 */
#include "measure/model/view_layers.h"
#include "image/calibration.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/objects/value_text.h"

#include <algorithm>

namespace {

struct LastActivation {
    QObject* view = nullptr;
    LayerSet* set = nullptr;
} g_last;

// The calibration-only set is a scratch object: no pane or view may hear of it.
std::vector<std::uint8_t> CalibrationOnlyImage(double ppm, std::uint32_t* size) {
    // Declared before the scratch set, so it is destroyed after it and the set's destructor runs
    // muted too.
    MeasureEventMute mute;
    LayerSet scratch(nullptr, {});
    scratch.SetCalibration(ppm);
    if (size)
        *size = scratch.GetSerializedSize();
    std::vector<std::uint8_t> image;
    if (!size && !scratch.Serialize(&image))
        image.clear();
    return image;
}

} // namespace

void ActivateLayerSet(QObject* view) {
    LayerSet* set = nullptr;
    if (view) {
        // The set remembered for the same view may be gone: check it is still listed.
        const auto& all = AllLayerSets();
        // The list is searched by address first; only a pointer found there is dereferenced for
        // ViewWindow().
        if (g_last.view == view && std::find(all.begin(), all.end(), g_last.set) != all.end() &&
            g_last.set->ViewWindow() == view) {
            set = g_last.set;
        } else {
            g_last = {};
            set = FindLayerSet(view);
            if (set)
                g_last = {view, set};
        }
        if (set)
            set->ShowSelectionMarks(true);
    }
    if (set == ActiveLayerSet())
        return;
    SetActiveLayerSet(set);
}

std::vector<std::uint8_t> BuildCalibrationBlob(double ppm) {
    // Written as a negation so that NaN is rejected too.
    if (!(ppm > kMinCalibration))
        return {};
    return CalibrationOnlyImage(ppm, nullptr);
}

std::uint32_t CalibrationBlobSize(double ppm) {
    if (!(ppm > kMinCalibration))
        return 0;
    std::uint32_t size = 0;
    CalibrationOnlyImage(ppm, &size);
    return size;
}
