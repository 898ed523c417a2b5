#pragma once
// A gradient between two colours run in the hue / lightness / saturation model (hue straight from
// the start hue to the end hue, never wrapping), and the pseudo colouring that writes it into the
// colour table of a grey picture.

#include "image/packed_dib.h"

#include <cstdint>
#include <vector>

// Colours as 0x00RRGGBB.
using RgbValue = std::uint32_t;

// `steps` colours from start to end; the first is the start colour exactly, and a single step is
// the start colour.
std::vector<RgbValue> HlsGradient(RgbValue start, RgbValue end, int steps);

// Replaces the colour table of a grey picture by the gradient over its entries; false, picture
// unchanged, for a colour picture or one without a table.
bool dib_pseudo_colour(PackedDib& image, RgbValue start, RgbValue end);
