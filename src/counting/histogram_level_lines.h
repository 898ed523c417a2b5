#pragma once
// How the histogram graph maps levels to x and back, how it draws a channel's two level lines, and
// what a dropped line writes into the owner's levels.

#include "counting/histogram_data.h"

#include <utility>

// Pixel x of a level in a graph area starting at `left`, `width` pixels wide, and the level (0 to 255)
// under an x.
int HistogramLevelX(int level, int left, int width);
int HistogramLevelAt(int x, int left, int width);

// The pair a single channel draws: ordered, and a range of one level widened to level - 1 .. level + 1
// (0 .. 1 at the bottom, 254 .. 255 at the top).
std::pair<int, int> DrawnLevelPair(int low, int high);

// The levels after the low (or high) line of the channel is dropped at level v. AllColour sets the
// three colour lows (highs) to v and nothing else; another channel takes v, swaps the pair when the
// line crossed the other one and widens a range of one level as DrawnLevelPair does.
HistogramLevels DropLevelLine(HistogramLevels levels, HistogramChannel channel, bool lowLine, int v);

// Only the grey channel of a monochrome owner, and only the colour channels of a colour owner, edit.
bool HistogramChannelEditable(bool grey, HistogramChannel channel);
