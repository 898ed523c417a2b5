#pragma once
// Stamps the labels of counted objects into a result image: the number, area or perimeter (in the
// current unit) at each object's centre, inverted or in the label colour.

#include "counting/count_options.h"
#include "image/packed_dib.h"

#include <vector>

// The text a label or a list cell shows for a row.
QString CountLabelText(const SegmResultRow& row, CountLabelType type, double unitScale);
// Draws every row's label (label 0 gets none) unless the mode is None. With `selected` only the
// labels listed get theirs, and in mode None they show as inverted numbers.
void StampCountLabels(PackedDib& image, const std::vector<SegmResultRow>& rows,
                      const CountFilterOptions& options, double unitScale,
                      const std::vector<std::int32_t>* selected = nullptr);
