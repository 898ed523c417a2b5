#pragma once
// The image-processing library's exposure merge: differently exposed shots of one scene become one
// image that keeps detail in the shadows of the bright shots and the highlights of the dark ones.
// Median-threshold bitmaps align the shots (Ward 2003, exposure_alignment.h), exposure fusion merges
// them (Mertens, Kautz, Van Reeth 2007, exposure_fusion.h), so no exposure times are needed.

#include "image/packed_dib.h"

#include <cstdint>

// 8-bit grey and 24-bit colour shots of one size give a 24-bit image; deep colour shots (30, 36, 42
// or 48 bits) give an image of their own depth. The result has the first shot's resolution. Empty
// when fewer than two shots are given, their sizes or depths differ or memory runs out.
PackedDib pxwk_hdr(const PackedDib* const* images, std::uint64_t count);
