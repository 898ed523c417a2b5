#pragma once
// The composite as a frame. Depth-map stacking sharpens and stretches the composite as frame
// `frames` (one past the loaded frames, appended once), and every method's result leaves the engine
// from the last frame plane: the appended composite, or the result plane appended at the end.

#include "composite/edf_step_context.h"

#include <cstdint>

// Appends the result plane as the next frame; nothing when no frame is loaded or the table is full.
void AppendResultFrame(const EdfStepContext& step, EdfFrameCounts& counts);
// Copies the result plane over the appended frame, when there is one.
void CopyResultToAppendedFrame(const EdfStepContext& step, const EdfFrameCounts& counts);
// Appends the result and writes the last frame out as 24-bit rows; false when there was none.
bool WriteResultRows(const EdfStepContext& step, EdfFrameCounts& counts, std::uint8_t* rows);
