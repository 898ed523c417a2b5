#pragma once
// The Source Images dialog of the colour composite: the source images in channel order, moved up or
// down or taken out (the last one stays). It edits a copy; OK returns it.

#include "composite/colour/colour_channel.h"

#include <optional>
#include <vector>

class QWidget;

std::optional<std::vector<CompositeChannel>> AskSourceOrder(const std::vector<CompositeChannel>& channels,
                                                            QWidget* parent);
