#pragma once
// The cell encodings of the engine's planes. A frame cell holds blue, green and red in its low
// three bytes and a state byte on top; a depth cell holds the depth as frame x 256 plus a fraction
// of the way to the next frame, with flags above.

#include <cstdint>

// State bytes of frame cells.
constexpr std::uint32_t kStateFrame = 1;    // picture from the frame
constexpr std::uint32_t kStateNoValue = 2;  // no frame gave this cell a value
constexpr std::uint32_t kStateOutside = 16; // margin, or resampled from outside the frame

// Depth map cell bits.
constexpr std::uint32_t kDepthUnknown = 0x10000;
constexpr std::uint32_t kDepthValid = 0x20000;

constexpr std::uint32_t kCellColour = 0x00FFFFFFu;
constexpr std::uint32_t kCellState = 0xFF000000u;

// The colour of a cell marked as frame picture.
constexpr std::uint32_t AsFrameCell(std::uint32_t cell) {
    return (cell & kCellColour) | (kStateFrame << 24);
}
