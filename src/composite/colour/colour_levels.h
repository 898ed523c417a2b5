#pragma once
// Brightness, contrast and gamma of a colour-composite channel or of the whole composite, as one
// 256-entry table: brightness and contrast first (a linear stretch), then a power-law gamma.

#include "image/packed_dib.h"

#include <array>
#include <cstdint>

// Each value runs from 0 to 100; 50 is neutral.
struct ChannelLevels {
    int brightness = 50;
    int contrast = 50;
    int gamma = 50;
    bool IsNeutral() const { return brightness == 50 && contrast == 50 && gamma == 50; }
    friend bool operator==(const ChannelLevels&, const ChannelLevels&) = default;
};

using LevelTable = std::array<std::uint8_t, 256>;

LevelTable BuildLevelTable(const ChannelLevels& levels);

// Maps every pixel byte of an 8-bit (its colour indices) or 24-bit image through the table of the
// levels; returns false, leaving the image alone, for other depths.
bool ApplyLevelAdjustment(PackedDib& image, const ChannelLevels& levels);
