#pragma once
// How two selected objects relate: distances between centres, from centres to lines, angles
// between lines, ratios and averages of areas, lengths and angles, and where two segments cross.
// A fixed table of kind pairs picks the rule; nothing is stored.

#include "measure/objects/value_text.h"

class ShapeValues;

// Adds the relation rows of two objects (in either order) to `results`; false when the pair has no
// rule or a value the rule needs is not available (the rows are then not to be shown).
bool MeasureObjectPair(MeasureResults& results, const ShapeValues& a, const ShapeValues& b);
