#pragma once
// The last step of depth-map stacking: a linear contrast stretch of the sharpened composite. The
// black point is the first grey level the histogram (all three channels) shows in more than a
// thousandth of the cells, lifted by `amount`; the white point is the highest level present.

#include "composite/edf_step_context.h"

// Stretches the colours of frame plane `frame` into the result plane (whose state bytes stay).
void StretchContrast(const EdfStepContext& step, int frame, int amount);
