#pragma once
// The last step of depth-map stacking: a linear contrast stretch of the sharpened composite. The
// black point is the first grey level the histogram (all three channels) shows in more than a
// thousandth of the cells, lifted by `amount`; the white point is the highest level present.

#include "composite/edf_step_context.h"

#include <cstddef>
#include <cstdint>

// Stretches the colours of `frame` into `result` (whose state bytes stay).
void StretchContrast(const std::uint32_t* frame, std::uint32_t* result, std::size_t cells, int amount);
// The same from frame plane `frame` into the result plane.
void StretchContrast(const EdfStepContext& step, int frame, int amount);
