#pragma once
// The rules of the live histogram group's levels: what a typed level becomes, how a low or high
// entry changes the channel's levels (AllColour: blue, green and red together), which pair the
// Left and Right edits show, and how choosing all colours joins the three channels.

#include "counting/histogram_data.h"

#include <QString>

#include <optional>
#include <utility>

// The typed level: an unsigned number, above 255 taken as 255; nothing for any other text.
std::optional<int> ParseLevelEntry(const QString& text);

// The levels after typing v in Left (low) or Right (high) for the channel.
HistogramLevels ApplyLowEntry(HistogramLevels levels, HistogramChannel channel, int v);
HistogramLevels ApplyHighEntry(HistogramLevels levels, HistogramChannel channel, int v);

// All three colour lows become their smallest and all colour highs their largest.
HistogramLevels JoinColourLevels(HistogramLevels levels);

// The channel of a channel-list entry: grey lists hold only grey; a colour list's entries 0 to 2
// are blue, green and red, entry 3 all three.
HistogramChannel ChannelOfEntry(bool grey, int entry);
