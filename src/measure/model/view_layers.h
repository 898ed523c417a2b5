#pragma once
// What an image view asks of the measurement layers beyond its own LayerSet: making a view's set the
// one the panes show, and the calibration-only measurement image that files carry when the objects
// themselves do not travel.

#include <cstdint>
#include <vector>

class LayerSet;
class QObject;

// Makes the layer set of `view` the active one (none when the view owns no set, or without a view)
// and switches its selection marks on.
void ActivateLayerSet(QObject* view);

// The serialized image of a layer set that holds no layer and only this calibration (pixels per
// metre); empty when the calibration is not above 2^-52.
std::vector<std::uint8_t> BuildCalibrationBlob(double pixelsPerMetre);
std::uint32_t CalibrationBlobSize(double pixelsPerMetre);
