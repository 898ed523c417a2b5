#pragma once
// Raw sensor samples (one plane, or three interleaved colour samples per pixel; top row first, no
// padding) to a 24- or 48-bit image. Stands in for
// the camera SDK's demosaic until that library exists; SER and FITS frames both go through here.

#include "image/packed_dib.h"

#include <cstdint>

// The FOURCC of a one-plane mono frame.
constexpr DWORD kFourCC_YYYY = MakeFourCC('Y', 'Y', 'Y', 'Y');

// The order of the sample rows handed in: the picture's top row first, or its bottom row first (the
// order of the picture's own rows, which then go in without being turned over).
enum class SampleRows { TopFirst, BottomFirst };

// pattern: kFourCC_RGGB/GRBG/GBRG/BGGR naming the top-left 2 x 2 cell of the picture, or
// kFourCC_YYYY for mono. samples: width x height values of 1 byte (depth <= 8) or 2 bytes (host
// order). depth: significant bits of a sample, 1..16. The result has biBitCount 24 for depth <= 8,
// 3 x depth where the system knows that deep-colour count (30, 36, 42, 48), else 48 with the
// samples scaled to the full 16-bit range. Empty on a bad argument or no memory.
PackedDib DemosaicToDib(DWORD pattern, int width, int height, const void* samples, int depth,
                        SampleRows rows = SampleRows::TopFirst);
// The same into `picture`, whose memory is used again when it already has the size and bit count
// of the result (playback converts every frame into one picture); false on a bad argument or no
// memory.
bool DemosaicInto(PackedDib& picture, DWORD pattern, int width, int height, const void* samples, int depth,
                  SampleRows rows = SampleRows::TopFirst);
// The bit count of the pictures made from samples of `depth` significant bits.
int DemosaicBitCount(int depth);
// Samples of 9..15 bits in a 48-bit picture scaled to the full 16-bit range.
void WidenToFullRange(PackedDib& picture, int depth);

// The pattern of a mosaic of that height turned upside down: its two rows swap when the height is
// even.
DWORD MosaicUpsideDown(DWORD pattern, int height);

// The order of three interleaved samples of a pixel.
enum class SampleOrder { Rgb, Bgr };
// width x height pixels of three samples each (sizes and depth as DemosaicToDib) to the same image
// DemosaicToDib makes.
PackedDib ColourSamplesToDib(const void* samples, int width, int height, int depth, SampleOrder order,
                             SampleRows rows = SampleRows::TopFirst);
bool ColourSamplesInto(PackedDib& picture, const void* samples, int width, int height, int depth,
                       SampleOrder order, SampleRows rows = SampleRows::TopFirst);
