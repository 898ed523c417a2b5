#pragma once
// Rebuilds objects from their records: the stored kind picks the class (a rectangle-kind record that
// ends in the polygon tag is a three-point rectangle), which reads the rest.

#include "measure/objects/shape.h"

#include <memory>

// Reads one record at the cursor for the layer-set format `version`; the object (with `layer` set),
// or none. The cursor stands behind the record when an object was made; a record of an unknown kind
// is skipped and gives none.
std::unique_ptr<Shape> CreateShapeFromRecord(ByteReader& in, int version, ShapeOwner* layer);
