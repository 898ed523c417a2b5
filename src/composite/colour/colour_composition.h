#pragma once
// Additive composition of dyed channels: each component of a channel pixel is scaled by its dye
// component, rounded, and added into the composite with saturation at 255. The product is rounded
// through one 256-entry table per dye component (d x s / 255 never lands on a half, so the table
// equals the double-precision formula exactly). Rows are composed in bands on worker threads, every
// channel summed into a row of 16-bit lanes and saturated once.

#include "composite/colour/colour_channel.h"
#include "image/packed_dib.h"

#include <vector>

struct CompositeGlobals {
    ChannelLevels levels;
    int offsetX = 0;
    int offsetY = 0;
    bool raw = false; // no level adjustment at all (best fit of the composite)
};

// A black 24-bit image of the size; empty when memory runs out.
PackedDib CreateCompositeImage(int width, int height);

// Adds one channel into the composite (24-bit, the channel's size) at its offset plus the global one.
void AddChannel(PackedDib& composite, const CompositeChannel& channel, const CompositeGlobals& globals);

// Rebuilds the composite from the listed, visible channels in order, then applies the global levels.
// The calibration of the first composed channel is written to `calibration` (left alone with none).
void ComposeChannels(PackedDib& composite, const std::vector<CompositeChannel>& channels,
                     const CompositeGlobals& globals, double& calibration);
