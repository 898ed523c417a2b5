#pragma once
// The Layer menu's file commands on a layer set: export to a measurement file, import from one, and
// the picture with the objects merged in.

#include "image/packed_dib.h"

#include <QString>

class LayerSet;

// Writes the set as a measurement file through a temporary file; false when it could not be written
// (the file that was there stays whole).
bool ExportMeasurementFile(const LayerSet& set, const QString& path);
// Replaces the set's objects with a measurement file's; the set keeps its own calibration whatever
// the file holds (a picture's scale does not come from a measurement file) and stays the active set
// when it was.
bool ImportMeasurementFile(LayerSet& set, const QString& path);
// The set's picture with its visible objects burned in, labels of `pointSize` points and `weight`;
// empty without a picture or objects.
PackedDib MergeMeasurementsIntoPicture(LayerSet& set, int pointSize, int weight);
