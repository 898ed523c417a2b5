#pragma once
// Reference choice and frame matching of the image-processing library, used by focus stacking and
// stacking. Frames are 24-bit bottom-up pixel rows padded to 4 bytes (blue, green, red).

#include <cstdint>

// Index of the frame best suited as reference (the one with the richest grey-level distribution);
// -1 when no frame is given.
int pxwk_entropy(const std::uint8_t* const* frames, std::uint64_t count, int width, int height);

// Aligns `image` in place onto `reference` (same size) for shift, scale and a small rotation.
// Returns 0 or more on success, a negative value when the two cannot be matched.
int pxwk_matcher(std::uint8_t* image, const std::uint8_t* reference, int width, int height);
